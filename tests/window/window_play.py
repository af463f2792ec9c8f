#!/usr/bin/env python3
"""The real game window under a virtual X server, played with real X input (xdotool) and read
through the automation socket (hexaya --automation).

    window_play.py HEXAYA [--assets DIR] [--keep]

Checks, each reported as PASS or FAIL (exit status 1 when one fails, 77 when Xvfb or xdotool is
missing, so that CTest shows the test as skipped):

  1. settings column: the gear opened on the menu, then the sura list: no object of the
     settings column overlaps a sura row.
  2. menu and back: one word of a level found by dragging over the cells the tree shows, then
     the menu, then play: the same level, the same hidden words, the found word still found.
  3. kill and restart: the same after SIGKILL and a new start on the same data folder.

HEXAYA_E2E_DISPLAY=:N uses the X server already running there instead of starting one.
"""

import json
import math
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77


class Failure(Exception):
    pass


# ------------------------------------------------------------------------------- X server


def start_xvfb():
    """A virtual screen on a free display; Xvfb picks the number and writes it to a pipe."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class X:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (args[0], done.stderr.strip()))
        return done.stdout

    def window(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^hexaya$"],
                                   env=self.env, stdout=subprocess.PIPE, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise Failure("the game window did not show")

    def click(self, window, point):
        x, y = point
        self.run("mousemove", "--window", window, str(round(x)), str(round(y)), "click", "1")

    def drag(self, window, points, steps=4):
        """Presses at the first point, moves in small steps through the others, lifts."""
        args = ["mousemove", "--window", window, str(round(points[0][0])), str(round(points[0][1])),
                "mousedown", "1"]
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            for k in range(1, steps + 1):
                t = k / steps
                args += ["sleep", "0.03", "mousemove", "--window", window,
                         str(round(ax + (bx - ax) * t)), str(round(ay + (by - ay) * t))]
        args += ["sleep", "0.05", "mouseup", "1"]
        self.run(*args)

    def key(self, window, name):
        self.run("windowfocus", "--sync", window, "key", name)


# ---------------------------------------------------------------------------------- game


class Game:
    def __init__(self, binary, data_dir, sock, display, assets):
        self.sock_path = sock
        args = [binary, "--data-dir", data_dir, "--automation", sock]
        if assets:
            args += ["--assets", assets]
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   XDG_STATE_HOME=os.path.join(data_dir, "state"))
        env.pop("SDL_VIDEODRIVER", None)  # the tests' dummy driver would open no window
        self.log = open(os.path.join(data_dir, "game.log"), "ab")
        self.proc = subprocess.Popen(args, env=env, stdout=self.log, stderr=self.log)
        self.conn = None
        deadline = time.monotonic() + 60
        while self.conn is None:
            if self.proc.poll() is not None:
                raise Failure("the game exited at start with status %d" % self.proc.returncode)
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(sock)
                s.settimeout(60)
                self.conn = s
                self.reader = s.makefile("rb")
            except OSError:
                s.close()
                if time.monotonic() > deadline:
                    raise Failure("no automation socket at " + sock)
                time.sleep(0.05)

    def ask(self, cmd):
        self.conn.sendall((json.dumps({"cmd": cmd}) + "\n").encode())
        line = self.reader.readline()
        if not line:
            raise Failure("the game closed the socket")
        answer = json.loads(line)
        if "error" in answer:
            raise Failure("the game answered %s with %s" % (cmd, answer["error"]))
        return answer

    def idle(self, tries=6):
        for _ in range(tries):
            if self.ask("idle")["idle"]:
                return
        raise Failure("the game did not come to rest")

    def tree(self):
        return self.ask("tree")

    def state(self):
        return self.ask("state")

    def quit(self, x, window):
        """Back to the menu, then the back key there quits."""
        for _ in range(3):
            if self.proc.poll() is not None:
                break
            menu = self.ask("state")["screen"] == "menu"
            try:
                x.key(window, "Escape")
            except Failure:
                break  # the window is going away
            if menu:
                break
            self.idle()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.close()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.close()

    def close(self):
        if self.conn:
            self.conn.close()
            self.conn = None
        self.log.close()


def centre(entry):
    x, y, w, h = entry["rect"]
    return (x + w / 2, y + h / 2)


def find(tree, suffix, interactable=True):
    for o in tree["objects"]:
        if o["path"].endswith(suffix) and (o["interactable"] or not interactable):
            return o
    return None


def press(game, x, window, suffix):
    entry = find(game.tree(), suffix)
    if not entry:
        raise Failure("nothing to press at '%s' on screen %s" % (suffix, game.tree()["screen"]))
    x.click(window, centre(entry))
    game.idle()


def reach_menu(game, x, window):
    for _ in range(10):
        tree = game.tree()
        if tree["screen"] == "menu" and not tree["popups"]:
            return
        for suffix in ("onboarding/next_start", "onboarding/nextBt", "notice/ok", "ok"):
            entry = find(tree, suffix)
            if entry:
                x.click(window, centre(entry))
                break
        else:
            raise Failure("stuck on %s %s" % (tree["screen"], tree["popups"]))
        game.idle()
    raise Failure("the menu did not come")


def start_level(game, x, window):
    """Play on the menu, then the sura start message tapped away: the board waits."""
    press(game, x, window, "menu/playButton")
    for _ in range(5):
        tree = game.tree()
        if tree["screen"] == "game" and not tree["popups"]:
            return game.state()
        entry = find(tree, "Popups/SuraStart")
        if not entry:
            raise Failure("no board after play: %s %s" % (tree["screen"], tree["popups"]))
        x.click(window, centre(entry))
        game.idle()
    raise Failure("the sura start message stayed")


def word_path(cells, word):
    """Cells that spell word along neighbouring places, as a player finds it on the board."""
    def extend(path):
        if len(path) == len(word):
            return path
        for c in cells:
            if c in path or c["letter"] != word[len(path)]:
                continue
            if path and math.dist(centre(path[-1]), centre(c)) > 1.25 * c["rect"][2]:
                continue
            found = extend(path + [c])
            if found:
                return found
        return None
    return extend([])


def find_a_word(game, x, window):
    """Drags over the cells of the first word of the board in play that is still hidden."""
    state = game.state()
    open_words = [w for w in state["layer_words"] if w not in state["found"]]
    if not open_words:
        raise Failure("no word left on the board in play")
    cells = [o for o in game.tree()["objects"] if "letter" in o and o["interactable"]]
    for word in open_words:
        path = word_path(cells, word)
        if path:
            x.drag(window, [centre(c) for c in path])
            game.idle()
            after = game.state()
            if word not in after["found"]:
                raise Failure("dragging over %s did not find it (selection %r)"
                              % (word, after["selection"]))
            return word, after
    raise Failure("none of %s lies along neighbouring cells" % open_words)


def same_level(before, after, word):
    problems = []
    if after["level"] != before["level"]:
        problems.append("level %s, before %s" % (after["level"], before["level"]))
    if sorted(after["words"]) != sorted(before["words"]):
        problems.append("hidden words %s, before %s" % (after["words"], before["words"]))
    if word not in after["found"]:
        problems.append("found %s, %s is missing" % (after["found"], word))
    return problems


def overlaps(a, b):
    ax, ay, aw, ah = a["rect"]
    bx, by, bw, bh = b["rect"]
    return min(ax + aw, bx + bw) - max(ax, bx) > 0.5 and min(ay + ah, by + bh) - max(ay, by) > 0.5


# ---------------------------------------------------------------------------------- checks


def check_settings_column(game, x, window):
    """Fails until the settings column closes when the sura list opens (mend 2a)."""
    reach_menu(game, x, window)
    press(game, x, window, "settingColumn/gearButton")
    press(game, x, window, "settingColumn/mask/buttons/chapter")
    tree = game.tree()
    if tree["screen"] != "levels":
        raise Failure("the sura list did not open (screen %s)" % tree["screen"])
    rows = [o for o in tree["objects"] if o["path"].endswith("/PackItem") and o["alpha"] > 0]
    column = [o for o in tree["objects"] if "/settingColumn/" in o["path"] and o["alpha"] > 0]
    if not rows:
        raise Failure("no sura rows on the sura list")
    hits = ["%s %s over a sura row %s" % (c["path"], c["rect"], r["rect"])
            for c in column for r in rows if overlaps(c, r)]
    if hits:
        raise Failure("%d settings column objects overlap sura rows, e.g. %s"
                      % (len(hits), hits[0]))


def prepare_long_level(data_dir):
    """A level of several words: difficulty 3 and the reading position on 2:2, in the saved
    record of the closed game."""
    prefs = os.path.join(data_dir, "prefs.json")
    with open(prefs, encoding="utf-8") as f:
        store = json.load(f)
    record = json.loads(store["Data"])
    record["diffLevel"] = 3
    record["currentRangeName"] = 0
    record["rangesProgress"]["FQ"] = {"current": "002002", "lastAllowed": "002002"}
    store["Data"] = json.dumps(record, ensure_ascii=False, separators=(",", ":"))
    with open(prefs, "w", encoding="utf-8") as f:
        json.dump(store, f, ensure_ascii=False)


def check_menu_and_back(game, x, window):
    """Fails until a level left for the menu resumes as it was (mend 2b)."""
    reach_menu(game, x, window)
    before = start_level(game, x, window)
    if len(before["words"]) < 2:
        raise Failure("the level has only %s" % before["words"])
    word, before = find_a_word(game, x, window)
    x.key(window, "Escape")
    game.idle()
    if game.tree()["screen"] != "menu":
        raise Failure("the back key did not lead to the menu")
    after = start_level(game, x, window)
    problems = same_level(before, after, word)
    if problems:
        raise Failure("after the menu: " + "; ".join(problems))


def check_kill_and_restart(game, x, window, restart):
    """Fails until a level survives a kill as it was (mend 2b)."""
    state = game.state()
    if state["screen"] != "game" or not state["found"]:
        if state["screen"] != "game":
            reach_menu(game, x, window)
            start_level(game, x, window)
        word, state = find_a_word(game, x, window)
    else:
        word = state["found"][0]
    game.kill()
    game = restart()
    window = x.window()
    game.idle()
    reach_menu(game, x, window)
    after = start_level(game, x, window)
    problems = same_level(state, after, word)
    if problems:
        raise Failure("after the kill: " + "; ".join(problems))
    return game, window


# ------------------------------------------------------------------------------------ main


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    binary = os.path.abspath(args[0])
    assets = os.environ.get("HEXAYA_ASSETS", "")
    if "--assets" in args:
        assets = args[args.index("--assets") + 1]
    keep = "--keep" in args

    display = os.environ.get("HEXAYA_E2E_DISPLAY", "")
    missing = [tool for tool in (["xdotool"] + ([] if display else ["Xvfb"]))
               if not shutil.which(tool)]
    if missing:
        print("SKIPPED: %s not installed (Debian packages xvfb, xdotool)" % ", ".join(missing))
        return SKIP

    work = tempfile.mkdtemp(prefix="hexaya-window-")
    data_dir = os.path.join(work, "data")
    os.makedirs(data_dir)
    sock = os.path.join(work, "game.sock")
    xvfb = None
    game = None
    results = []
    try:
        if not display:
            xvfb, display = start_xvfb()
        x = X(display)

        def start():
            return Game(binary, data_dir, sock, display, assets)

        game = start()
        window = x.window()
        game.idle()

        def record(name, check):
            try:
                check()
                results.append((name, None))
            except Failure as e:
                results.append((name, str(e)))

        record("settings column closed over the sura list",
               lambda: check_settings_column(game, x, window))
        # A longer level for the next checks: the game is closed while its record is changed.
        game.quit(x, window)
        prepare_long_level(data_dir)
        game = start()
        window = x.window()
        game.idle()
        record("a level left for the menu resumes as it was",
               lambda: check_menu_and_back(game, x, window))

        def kill_check():
            nonlocal game, window
            game, window = check_kill_and_restart(game, x, window, start)

        record("a level killed and restarted resumes as it was", kill_check)
    except Failure as e:
        results.append(("set-up", str(e)))
    finally:
        if game and game.proc.poll() is None:
            game.kill()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept", work)

    failed = 0
    for name, problem in results:
        print("%s: %s%s" % ("FAIL" if problem else "PASS", name, ": " + problem if problem else ""))
        failed += problem is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
