#!/usr/bin/env python3
"""Sends one command line to the control socket of the fiber bench (fiberbench) and prints the
answer.

    python3 scripts/benchctl.py attenuation 2 1550 3.5
    python3 scripts/benchctl.py status

The socket is the Unix stream socket $INSTR_ROOT/var/run/fiberbench.sock (the bench runs with
INSTR_SERIAL_PEER=bench); without INSTR_ROOT (or --root) the root of the run command,
build/instrument-root, is used. One line goes each way; the answer is "OK ..." or "ERR <reason>".
Commands: attenuation <fiber 1|2> <nm> <dB>, length <metres>, index <group index>, cut on|off,
swap on|off, status. Exit status 1 when the bench cannot be reached or answers "ERR ...".
"""
import argparse
import os
import socket
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description="Control the simulated fiber bench.")
    parser.add_argument("--root", help="instrument root (default: $INSTR_ROOT or build/instrument-root)")
    parser.add_argument("--timeout", type=float, default=5.0, help="seconds to wait for the answer")
    parser.add_argument("words", nargs="+", help="command, e.g. attenuation 2 1550 3.5")
    args = parser.parse_args()

    root = args.root or os.environ.get("INSTR_ROOT") or os.path.join(TOP, "build", "instrument-root")
    path = os.path.join(root, "var", "run", "fiberbench.sock")
    # One line: a word must not hold a line break.
    if any(not w or "\n" in w or "\r" in w for w in args.words):
        print("benchctl: a word is empty or holds a line break", file=sys.stderr)
        return 2
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
            sock.settimeout(args.timeout)
            sock.connect(path)
            sock.sendall(" ".join(args.words).encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = sock.recv(4096)
                if not chunk:
                    break
                answer += chunk
    except OSError as error:
        print(f"benchctl: {path}: {error}", file=sys.stderr)
        return 1
    text = answer.decode(errors="replace").strip()
    print(text)
    return 1 if not text.startswith("OK") else 0


if __name__ == "__main__":
    sys.exit(main())
