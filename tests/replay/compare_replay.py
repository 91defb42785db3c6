#!/usr/bin/env python3
"""Plays a script in the window while it records, plays the recording headless, and checks
that both runs logged the same lines, but for those only the window writes.

usage: compare_replay.py HOMEDAY SCRIPT RECORDING
"""
import re
import subprocess
import sys

# Lines only the window writes: the recorder's own, the sound device's, the volume keys'.
# Sounds are logged headless, and in the window only without a sound device.
WINDOW_ONLY = re.compile(
    r"\] (Recording (to|saved|failed)|warning: recording: |warning: no sound|"
    r"(music|sound) volume |sound: )")


def log_lines(text):
    return [line for line in text.splitlines()
            if line.startswith("[frame ") and not WINDOW_ONLY.search(line)]


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=240)
    if done.returncode != 0:
        sys.exit("%s exited %d\n%s\n%s" % (" ".join(args), done.returncode, done.stdout[-4000:],
                                           done.stderr[-4000:]))
    return done.stdout


def main():
    homeday, script, recording = sys.argv[1:4]
    window = run([homeday, "--memory-store", "--scene", "levelselecion", "--script", script,
                  "--record", recording])
    if "Recording saved: %s (" % recording not in window:
        sys.exit("the window did not save its recording:\n" + window[-4000:])
    with open(recording, encoding="utf-8") as f:
        text = f.read()
    for step in ("start scene levelselecion", "frame ",
                 "press Level1/GameManager/HUD/ActionButton", "advert wait ", "move 0.0 1.0",
                 "stick Level1/GameManager/PlayerControls/MovePad/Stick -60.0 0.0",
                 "key down Escape", "drag "):
        if step not in text:
            sys.exit("the recording has no '%s'" % step)
    replay = run([homeday, "--headless", "--script", recording])
    a, b = log_lines(window), log_lines(replay)
    if "Task completed: WakeUp (1 of 3)" not in window:
        sys.exit("the window run did not open the curtains")
    if a != b:
        for i, (x, y) in enumerate(zip(a + [""] * len(b), b + [""] * len(a))):
            if x != y:
                sys.exit("the logs part at line %d:\n window: %s\n replay: %s" % (i + 1, x, y))
    print("%d log lines alike over %d frames" % (len(a), text.count("\nframe ")))


if __name__ == "__main__":
    main()
