#!/usr/bin/env python3
"""Runs the game with --quiz-list pointing at a loopback address of 127.0.0.1.

  quiz_list_run.py served|refused HOMEDAY [ARGS...]

served: tests/engine/net/fetch_server.py on a free port serves the shipped question list at
/quiz/questions.xml. refused: a port held bound but not listening, so every connection to
it is refused (the server is down). Exits with the game's status."""
import os
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "engine", "net", "fetch_server.py")


def main():
    mode, game, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    server = None
    held = None
    if mode == "served":
        server = subprocess.Popen([sys.executable, SERVER], stdout=subprocess.PIPE)
        port = int(server.stdout.readline())
    elif mode == "refused":
        held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        held.bind(("127.0.0.1", 0))
        port = held.getsockname()[1]
    else:
        sys.exit("quiz_list_run.py: the mode is served or refused, not " + mode)
    url = "http://127.0.0.1:%d/quiz/questions.xml" % port
    try:
        status = subprocess.call([game] + args + ["--quiz-list", url])
    finally:
        if server:
            server.terminate()
            server.wait()
        if held:
            held.close()
    sys.exit(status)


main()
