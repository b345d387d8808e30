#pragma once
// The application frame: the 800 x 600 window with the loading screen (the logo and the pulsing
// "loading" caption) shown while the loader thread loads the game canvas's data.
#include <functional>  // the canvas maker

#include "shell/LoaderFrame2.h"  // base class

class Image;

class MyFrame : public LoaderFrame2 {
    DECLARE_CLASS(MyFrame)
public:
    // Makes the game canvas: by default the class registered as "SkeletonCanvas".
    using CanvasMaker = std::function<GameCanvas2*()>;

    MyFrame();
    explicit MyFrame(CanvasMaker maker);
    ~MyFrame() override;

    // The whole start-up: the window, the loading screen, the settings, the canvas, the loader.
    // False only when the quit message arrived during the start-up pump (or no window could be
    // made).
    bool create(Component* parent, const Rectangle& r) override;
    // The loading screen: background, logo, and the caption at its current blend level.
    void update(Graphics* g) override;
    // Timer 1 advances the caption's pulse while the loading screen shows.
    intptr_t windowProc(const platform::Message& m) override;
    void onActivate(bool active) override;
    // Shows the canvas, then lets go of the loading screen's pictures.
    void loadingFinished() override;

    int getTimerTicks() const { return timerTicks; }
    Image* getLogo() const { return logo; }        // lent
    Image* getCaption() const { return caption; }  // lent
    bool hasLoadingScreen() const { return loadBuffer != nullptr; }

    // The caption's blend level (0...128) after `ticks` timer ticks: one pulse per 24 ticks.
    static int captionAlpha(int ticks);

    // The progress bar under the caption: the pictures and sounds loaded so far out of those
    // the section texts name.  Filled pixels of the bar's kBarWidth.
    int progressPixels() const;
    static const int kBarX = 250, kBarY = 380, kBarWidth = 300, kBarHeight = 8;

    // Milliseconds the start-up pump runs when there is a logo.
    static const int kPumpMs = 20;
    static const int kTimerId = 1;
    static const int kTimerMs = 60;

private:
    CanvasMaker makeCanvas;
    Image* logo = nullptr;
    Image* caption = nullptr;
    Image* loadBuffer = nullptr;
    int timerTicks = 0;
    int loadedBase = 0;   // loadedItemCount() when loading began
    int loadTotal = 0;    // the images and clips the section texts name
};
