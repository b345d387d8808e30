#!/usr/bin/env python3
"""Drops files on an X window the way a file manager does, over the XDND protocol.

The source is a small unmapped window of our own that owns the "XdndSelection":

  1. the target (the given window, or the nearest ancestor carrying "XdndAware") states the
     protocol version it speaks; messages go to its "XdndProxy" when it names one;
  2. XdndEnter (version min(5, target's), one type: "text/uri-list");
  3. XdndPosition (a point of the window in root coordinates, XdndActionCopy), then the
     target's XdndStatus must accept;
  4. XdndDrop; the target converts the selection: every SelectionRequest is answered
     ("text/uri-list": one percent-encoded file:// URI per file, each ended by CR LF; "TARGETS":
     the types offered; anything else refused);
  5. the target's XdndFinished ends the drop.

Every wait has a time limit; a refusal or a silent target ends in a DropError that says which
step failed (after an XdndLeave, so that the target forgets the drag).

As a program:  xdnd.py [--display :1] (--window ID | --pid PID) [--at X,Y] FILE...
drops the files on the window (given by its id, or by the _NET_WM_PID of its owner) at the
point X,Y of the window (its middle by default) and prints what the target answered.
"""
import argparse
import os
import select
import sys
import time
import urllib.parse

# Versions 3 to 5 of the protocol: 3 is the oldest one a source is asked to speak, 5 added
# the accept bit of XdndFinished.
OLDEST_VERSION = 3
NEWEST_VERSION = 5
URI_LIST = "text/uri-list"


class DropError(Exception):
    """A drop that could not be made, with the step that failed."""


def uri_list(paths):
    """The text/uri-list body for `paths`: one file:// URI per line, each ended by CR LF, the
    absolute path's bytes percent-encoded (slashes kept)."""
    lines = []
    for path in paths:
        raw = os.fsencode(os.path.abspath(path))
        lines.append("file://" + urllib.parse.quote_from_bytes(raw, safe="/") + "\r\n")
    return "".join(lines).encode("ascii")


class _Atoms:
    def __init__(self, d):
        for name in ("XdndAware", "XdndProxy", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus",
                     "XdndLeave", "XdndDrop", "XdndFinished", "XdndActionCopy", "XdndTypeList", "TARGETS",
                     "ATOM", "WINDOW", URI_LIST):
            setattr(self, name.replace("/", "_").replace("-", "_"), d.intern_atom(name))


def _property(window, atom, kind):
    """The first value of a 32-bit property of `window`, or None (also when the window is gone)."""
    from Xlib import error
    try:
        prop = window.get_full_property(atom, kind)
    except error.XError:
        return None
    if prop is None or prop.format != 32 or not len(prop.value):
        return None
    return int(prop.value[0])


def find_target(d, window):
    """(the window that says it is XdndAware: `window` or its nearest ancestor, its version)."""
    from Xlib import X
    atoms = _Atoms(d)
    root = d.screen().root
    w = window
    while w is not None and w.id != root.id:
        version = _property(w, atoms.XdndAware, X.AnyPropertyType)
        if version is not None:
            return w, version
        parent = w.query_tree().parent
        w = parent if parent and parent.id != X.NONE else None
    raise DropError("window 0x%x is not XdndAware, nor is any window above it" % window.id)


class Drop:
    """One drag and drop from a source window of our own onto `window` of display `d`."""

    def __init__(self, d, window, paths, timeout=5.0, log=None):
        from Xlib import X
        self.X = X
        self.d = d
        self.atoms = _Atoms(d)
        self.target, self.target_version = find_target(d, window)
        if self.target_version < OLDEST_VERSION:
            raise DropError("the target speaks XDND version %d; version %d at least is needed"
                            % (self.target_version, OLDEST_VERSION))
        self.version = min(NEWEST_VERSION, self.target_version)
        # Messages go to the proxy the target names, if any; the window they speak of stays
        # the target.
        proxy_id = _property(self.target, self.atoms.XdndProxy, self.atoms.WINDOW)
        self.messages_to = d.create_resource_object("window", proxy_id) if proxy_id else self.target
        self.body = uri_list(paths)
        self.requests = []
        self.timeout = timeout
        self.log = log or (lambda text: None)
        self.source = d.screen().root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, X.InputOutput,
                                                    event_mask=X.PropertyChangeMask)
        self.entered = False
        try:
            self.time = self._server_time()
        except DropError:
            self.source.destroy()
            self.d.flush()
            raise

    def _server_time(self):
        """A timestamp of the server's clock: from a property change of our own window."""
        from Xlib import X
        self.source.change_property(self.atoms.XdndTypeList, self.atoms.ATOM, 32, [self.atoms.text_uri_list])
        self.d.flush()
        event = self._wait(lambda e: e.type == X.PropertyNotify and e.window.id == self.source.id,
                           "the X server's timestamp")
        return event.time

    def _send(self, kind, data):
        from Xlib import protocol
        event = protocol.event.ClientMessage(window=self.target, client_type=kind, data=(32, data))
        self.messages_to.send_event(event, event_mask=0)
        self.d.flush()

    def _handle_request(self, e):
        """Answers a SelectionRequest for our selection: the URI list or the types offered."""
        from Xlib import X, protocol
        prop = e.property if e.property != X.NONE else e.target
        answered = X.NONE
        if e.selection == self.atoms.XdndSelection and e.owner.id == self.source.id:
            if e.target == self.atoms.text_uri_list:
                e.requestor.change_property(prop, e.target, 8, self.body)
                answered = prop
            elif e.target == self.atoms.TARGETS:
                e.requestor.change_property(prop, self.atoms.ATOM, 32,
                                            [self.atoms.TARGETS, self.atoms.text_uri_list])
                answered = prop
        self.log("selection request for %s: %s" % (self.d.get_atom_name(e.target),
                                                    "answered" if answered != X.NONE else "refused"))
        reply = protocol.event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                               target=e.target, property=answered)
        e.requestor.send_event(reply, event_mask=0)
        self.d.flush()
        return answered != X.NONE

    def _wait(self, wanted, what):
        """The first event that `wanted` accepts, serving selection requests meanwhile; a
        DropError after the time limit."""
        X = self.X
        deadline = time.monotonic() + self.timeout
        while True:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.SelectionRequest:
                    self.requests.append(self._handle_request(e))
                    continue
                if e.type == X.SelectionClear and e.window.id == self.source.id:
                    raise DropError("another client took the XdndSelection while waiting for " + what)
                if wanted(e):
                    return e
            left = deadline - time.monotonic()
            if left <= 0:
                raise DropError("no answer within %.1f s while waiting for %s" % (self.timeout, what))
            select.select([self.d], [], [], left)

    def _from_target(self, kind):
        def test(e):
            return (e.type == self.X.ClientMessage and e.client_type == kind and e.window.id == self.source.id
                    and int(e.data[1][0]) == self.target.id)
        return test

    def run(self, at=None):
        """Drags the files over the point `at` of the target window (x, y in its own pixels;
        its middle by default) and drops them there.  Returns what the target answered:
        {"version", "action", "accepted", "requests"}."""
        X, a = self.X, self.atoms
        self.requests = []
        geo = self.target.get_geometry()
        x, y = at if at is not None else (geo.width // 2, geo.height // 2)
        pos = self.target.translate_coords(self.d.screen().root, 0, 0)
        # translate_coords gives the root's origin in the target's coordinates.
        rx, ry = x - pos.x, y - pos.y
        self.source.set_selection_owner(a.XdndSelection, self.time)
        if self.d.get_selection_owner(a.XdndSelection).id != self.source.id:
            raise DropError("could not own the XdndSelection")
        try:
            self._send(a.XdndEnter, [self.source.id, self.version << 24, a.text_uri_list, X.NONE, X.NONE])
            self.entered = True
            self.log("enter: version %d (the target speaks %d)" % (self.version, self.target_version))
            self._send(a.XdndPosition, [self.source.id, 0, (rx << 16) | (ry & 0xFFFF), self.time, a.XdndActionCopy])
            status = self._wait(self._from_target(a.XdndStatus), "XdndStatus")
            flags = int(status.data[1][1])
            action = int(status.data[1][4])
            self.log("status: %s, action %s" % ("accept" if flags & 1 else "refuse",
                                                 self.d.get_atom_name(action) if action else "none"))
            if not flags & 1:
                raise DropError("the target refused the drop at %d,%d" % (x, y))
            self._send(a.XdndDrop, [self.source.id, 0, self.time, 0, 0])
            self.entered = False
            finished = self._wait(self._from_target(a.XdndFinished), "XdndFinished")
            # Before version 5 the target does not say whether it took the drop.
            accepted = bool(int(finished.data[1][1]) & 1) if self.version >= 5 else True
            done = int(finished.data[1][2])
            self.log("finished: %s, action %s" % ("accepted" if accepted else "not accepted",
                                                   self.d.get_atom_name(done) if done else "none"))
            if not any(self.requests):
                raise DropError("the target finished the drop without asking for the file list")
            return {"version": self.version, "action": self.d.get_atom_name(done) if done else None,
                    "accepted": accepted, "requests": len(self.requests)}
        finally:
            if self.entered:
                self._send(a.XdndLeave, [self.source.id, 0, 0, 0, 0])
                self.entered = False
            self.source.destroy()
            self.d.flush()


def drop(d, window, paths, at=None, timeout=5.0, log=None):
    """Drops the files `paths` on `window` (an Xlib window of display `d`) at the point `at` of
    the window (its middle when None).  Returns what the target answered; raises DropError."""
    return Drop(d, window, paths, timeout, log).run(at)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Drops files on an X window over XDND.")
    ap.add_argument("--display", default=os.environ.get("DISPLAY"))
    which = ap.add_mutually_exclusive_group(required=True)
    which.add_argument("--window", type=lambda v: int(v, 0), help="the window's id")
    which.add_argument("--pid", type=int, help="the process whose top-level window takes the drop")
    ap.add_argument("--at", help="X,Y in the window's pixels (its middle by default)")
    ap.add_argument("--timeout", type=float, default=5.0)
    ap.add_argument("files", nargs="+")
    args = ap.parse_args(argv)
    from Xlib import display as xdisplay
    d = xdisplay.Display(args.display)
    if args.window is not None:
        window = d.create_resource_object("window", args.window)
    else:
        import smoke
        window = smoke.find_window(d, args.pid, time.time() + args.timeout)
        if window is None:
            print("no window of process %d appeared" % args.pid, file=sys.stderr)
            return 1
    at = tuple(int(v) for v in args.at.split(",")) if args.at else None
    try:
        got = drop(d, window, args.files, at, args.timeout, log=print)
    except DropError as e:
        print("drop failed: %s" % e, file=sys.stderr)
        return 1
    print("dropped: %r" % got)
    return 0


if __name__ == "__main__":
    sys.exit(main())
