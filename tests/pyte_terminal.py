"""pyte as the tests' terminal emulator, where it differs from a terminal.

pyte takes ESC E (next line) for a bare line feed; a terminal also goes
back to the first column, as the sequence's name says. The program sends
it where the terminal would turn a line feed into a return and a line
feed.
"""
import pyte


class Screen(pyte.Screen):
    def next_line(self):
        self.carriage_return()
        self.index()


class ByteStream(pyte.ByteStream):
    escape = {**pyte.ByteStream.escape, pyte.escape.NEL: "next_line"}
