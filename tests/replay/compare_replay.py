#!/usr/bin/env python3
"""Plays a script in the window while it records (--record, then F9 twice), plays the
recordings headless, and checks that they logged what the window did, but for the lines
only the window writes.

usage: compare_replay.py HOMEDAY SCRIPT RECORDING
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Lines only the window writes: the recorder's own, the sound device's, the volume keys'.
# Sounds are logged headless, and in the window only without a sound device.
WINDOW_ONLY = re.compile(
    r"\] (Recording (to|saved|failed)|warning: recording: |warning: no sound|"
    r"(music|sound) volume |sound: )")
SAVED = re.compile(r"\] Recording saved: (.*) \((\d+) frames\)$")


def log_lines(text):
    return [line for line in text.splitlines()
            if line.startswith("[frame ") and not WINDOW_ONLY.search(line)]


def run(args, env=None):
    done = subprocess.run(args, capture_output=True, text=True, timeout=240, env=env)
    if done.returncode != 0:
        sys.exit("%s exited %d\n%s\n%s" % (" ".join(args), done.returncode, done.stdout[-4000:],
                                           done.stderr[-4000:]))
    return done.stdout


def first_difference(a, b):
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "(nothing)"
        y = b[i] if i < len(b) else "(nothing)"
        if x != y:
            return "line %d:\n window: %s\n replay: %s" % (i + 1, x, y)
    return None


def main():
    homeday, script, recording = sys.argv[1:4]
    data = tempfile.mkdtemp(prefix="homeday_replay_")
    try:
        check(homeday, script, recording, data)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def check(homeday, script, recording, data):
    env = dict(os.environ, XDG_DATA_HOME=data)
    window = run([homeday, "--memory-store", "--scene", "levelselecion", "--script", script,
                  "--record", recording], env)
    if "Task completed: WakeUp (1 of 3)" not in window:
        sys.exit("the window run did not open the curtains:\n" + window[-4000:])
    saved = [m.groups() for m in map(SAVED.search, window.splitlines()) if m]
    if len(saved) != 2 or saved[0][0] != recording or \
            not saved[1][0].startswith(os.path.join(data, "homeday", "recordings", "recording-")):
        sys.exit("expected the --record file, then F9's, saved:\n%s" % saved)
    with open(recording, encoding="utf-8") as f:
        text = f.read()
    for step in ("start scene levelselecion", "frame ",
                 "press Level1/GameManager/HUD/ActionButton", "advert wait ",
                 "key down W", "move 0.0 1.0",
                 "stick Level1/GameManager/PlayerControls/MovePad/Stick -60.0 0.0",
                 "key down Escape", "drag "):
        if step not in text:
            sys.exit("the recording has no '%s'" % step)
    if "F9" in text.replace("# F9:", ""):
        sys.exit("F9 is the window's own key, yet it was recorded")
    windowed = log_lines(window)

    # F9's recording holds the whole run: its replay logs all the window did.
    replay = log_lines(run([homeday, "--headless", "--script", saved[1][0]]))
    problem = first_difference(windowed, replay)
    if problem:
        sys.exit("F9's recording parts from the window run at " + problem)
    # The --record file stopped at the first F9: its replay logs the run up to there.
    early = log_lines(run([homeday, "--headless", "--script", recording]))
    problem = first_difference(windowed[:len(early)], early)
    if problem or len(early) < len(windowed) - 5:
        sys.exit("the --record file parts from the window run at %s" % problem)
    print("%d log lines alike over %s frames" % (len(replay), saved[1][1]))


if __name__ == "__main__":
    main()
