#!/usr/bin/env python3
"""Sends one command to the control socket of the simulated kernel drivers (kerneldrvsim) and
prints the answer.

    python3 scripts/drvctl.py pon_drv set power 1 -17.5
    python3 scripts/drvctl.py pon_drv state

The socket is $INSTR_ROOT/var/run/kerneldrvsim.sock; without INSTR_ROOT (or --root) the root of
the run command, build/instrument-root, is used. The first word names the driver node (pon_drv,
kvx410_drv, mtv410_drv, buzzer_drv, system_drv, input/event0 ...), the rest is that driver's
command. Exit status 1 when the simulator cannot be reached or answers "ERR ...".
"""
import argparse
import os
import socket
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description="Control the simulated kernel drivers.")
    parser.add_argument("--root", help="instrument root (default: $INSTR_ROOT or build/instrument-root)")
    parser.add_argument("--timeout", type=float, default=5.0, help="seconds to wait for the answer")
    parser.add_argument("words", nargs="+", help="node and command, e.g. pon_drv set power 1 -17.5")
    args = parser.parse_args()

    root = args.root or os.environ.get("INSTR_ROOT") or os.path.join(TOP, "build", "instrument-root")
    path = os.path.join(root, "var", "run", "kerneldrvsim.sock")
    # The simulator splits the message at blanks: a word must not hold one.
    if any(not w or any(c.isspace() for c in w) for w in args.words):
        print("drvctl: a word is empty or holds a blank", file=sys.stderr)
        return 2
    message = " ".join(args.words).encode()
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as sock:
            sock.settimeout(args.timeout)
            sock.connect(path)
            sock.send(message)
            answer = sock.recv(1 << 20).decode(errors="replace")
    except OSError as error:
        print(f"drvctl: {path}: {error}", file=sys.stderr)
        return 1
    print(answer)
    return 1 if answer.startswith("ERR") else 0


if __name__ == "__main__":
    sys.exit(main())
