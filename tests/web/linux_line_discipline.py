# Types each key sequence of a JSON list on standard input into a fresh
# pseudo-terminal in Linux's canonical mode (as openpty sets it, with UTF-8
# erasing), and prints as JSON what the terminal echoed and the lines a
# program reading it gets, an end of input as an empty one.
import json
import os
import pty
import select
import sys
import termios
import time

IUTF8 = 0o40000  # erase a whole UTF-8 character; Python's termios has no name for it
# Ctrl-R reprints the line being edited, after all the keys before it: its
# echo, twice over, says the keys have all been taken.
REPRINT = b'\x12'
REPRINTED = b'^R\r\n'


def typed_into_a_terminal(keys):
    master, slave = pty.openpty()
    try:
        attributes = termios.tcgetattr(slave)
        attributes[0] |= IUTF8
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        os.set_blocking(slave, False)
        os.write(master, keys.encode('utf-8', 'surrogatepass') + REPRINT * 2)
        echo = b''
        deadline = time.monotonic() + 10
        while echo.count(REPRINTED) < 2:
            if time.monotonic() > deadline:
                raise RuntimeError(f'no reprint after {keys!r}: {echo!r}')
            if select.select([master], [], [], 0.5)[0]:
                echo += os.read(master, 4096)
        lines = []
        while True:
            try:
                lines.append(os.read(slave, 4096).decode('latin-1'))
            except BlockingIOError:
                break
        return {'echo': echo[:echo.index(REPRINTED)].decode('utf-8'), 'lines': lines}
    finally:
        os.close(master)
        os.close(slave)


print(json.dumps([typed_into_a_terminal(keys) for keys in json.load(sys.stdin)]))
