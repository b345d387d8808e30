#pragma once
// The persistent user store: named integer, text and binary values under the game's key, a
// per-mode high-score table and a credit balance.  Backed by the settings database of
// platform/Settings.h (one file per game key, $XDG_CONFIG_HOME/Velmora/<gameKey>.db).
//
// Value names: the part after the last backslash names the value, the part before it a
// subkey below the game key ("a\b\c" is value c in subkey a\b).  Names compare without
// regard to ASCII case.  Writes create their subkey; reads never create anything.
//
// Every write is on disk when the call returns.  Failures are silent: a failed read gives its
// default, a failed write changes nothing.  No locking of its own: callers use one User from
// one thread at a time.
#include <memory>  // the store

#include "core/Arrays.h"     // ByteArray, ObjectArray
#include "core/Hashtable.h"  // scores
#include "core/Object.h"     // base class
#include "core/String.h"     // names and texts

namespace platform {
class SettingsStore;
}

class ScoreRecord : public Object {
    DECLARE_CLASS(ScoreRecord)
public:
    ScoreRecord(const String& name, int score, int level, int setting)
        : name(name), score(score), level(level), setting(setting) {}
    String name;
    int score;
    int level;
    int setting;
};

class User : public Object {
    DECLARE_CLASS(User)
public:
    // Number of high-score entries of a mode that are saved.
    static constexpr int kSavedScores = 10;
    // Bytes per chunk of writeLongBinary.
    static constexpr int kChunkSize = 4096;
    // The balance getCreditsOrDefault and resetCredits start from.
    static constexpr int kDefaultCredits = 500000;

    User();
    // Writes the credit balance to "CREDITS" when it is not 0.
    ~User() override;

    // Opens the store of gameKey (a fresh one when the file is missing or damaged), reads the
    // credit balance and loads the high scores.
    virtual void open(const String& gameKey);
    // The stored integer, or def when absent or unreadable.  A value stored with another type
    // is read when its bytes can be read as an integer (a decimal text, 4 or 8 bytes).
    virtual int readInt(const String& name, int def);
    // How an integer value was found: Read (value set), Missing, or Unreadable (it exists but
    // cannot be read as an integer: callers leave such a value as it is, never writing a
    // default over it).
    enum class Found { Missing, Read, Unreadable };
    Found findInt(const String& name, int& value);
    virtual void writeInt(const String& name, int value);
    // The stored text, or a copy of def when absent, not a text, or longer than 1022 bytes.
    virtual String readString(const String& name, const String& def);
    virtual void writeString(const String& name, const String& value);
    // Deletes the value; when there is none, deletes the subkey of that name instead (only
    // when that subkey has no subkeys of its own).
    virtual void deleteValue(const String& name);
    virtual void writeBinary(const String& name, const ByteArray& bytes);
    // Stores bytes in 4096-byte chunks, values "0", "1", ... of subkey `name`; chunks left from
    // an earlier, longer value are deleted.  Empty bytes delete every chunk.
    virtual void writeLongBinary(const String& name, const ByteArray& bytes);
    // out := the stored binary value; false (out unchanged) when there is none.
    virtual bool readBinary(const String& name, ByteArray& out);
    // out := the chunks 0, 1, ... joined; true when at least chunk 0 exists.
    virtual bool readLongBinary(const String& name, ByteArray& out);
    // out := new Strings (one reference each for the caller) naming the game key's subkeys.
    virtual void listSubkeys(ObjectArray& out);

    // Reads the score table of the current profile (see the value names in User.cpp).
    virtual void loadHighScores();
    // profile := prefix, with a backslash appended when it does not end with one.
    virtual void setProfile(const String& prefix);
    // Inserts a score before the first lower one of its mode and saves; returns its index, or
    // -1 when the mode already has 10 scores none of which is lower.
    virtual int addHighScore(const String& name, const String& mode, int level, int score, int setting);
    virtual int addHighScore(const String& name, int level, int score, int setting);
    // Entry `index` of a mode, best first: its name (lent; empty when there is no such entry),
    // level (0), score (-1) and setting (0).
    virtual const String& getScoreName(const String& mode, int index);
    virtual const String& getScoreName(int index);
    virtual int getScoreLevel(const String& mode, int index);
    virtual int getScoreLevel(int index);
    virtual int getScore(const String& mode, int index);
    virtual int getScore(int index);
    virtual void clearHighScores(const String& mode);
    virtual void clearAllHighScores();
    virtual int getScoreSetting(const String& mode, int index);

    virtual int getCredits() { return credits; }
    virtual int getCreditsOrDefault();
    virtual int addCredits(int n);
    virtual int subtractCredits(int n);
    virtual void resetCredits() { credits = kDefaultCredits; }
    virtual int reserved() { return 0; }

    bool isOpen() const { return store != nullptr; }
    const String& getProfile() const { return profile; }
    int getScoreCount() const { return scoreCount; }
    // The database file in use ("" before open or when the store lives in memory).
    String getStorePath() const;

private:
    ScoreRecord* scoreAt(const String& mode, int index);
    void saveHighScores();
    void deleteScoreValues(int n);

    std::unique_ptr<platform::SettingsStore> store;
    Hashtable scores;  // mode -> Vector of ScoreRecord, best first
    String profile;
    int scoreCount = 0;
    int credits = 0;
};
