#!/usr/bin/python3
"""Times Evolution Data Server's own vCard parser (EVCard, through python3-gi) on a file.

  evolution-parse-timing.py FILE [ROUNDS]

The file is cut into cards at its BEGIN:VCARD lines, as tests/vcard/eds_peer.py does; each
card is parsed and its attributes read (EVCard parses a card only when it is first asked
for them). Prints, in milliseconds, the fastest and the median of ROUNDS runs (3 by
default), then the processor time of each of those two runs, then the number of attributes
read, so that a reader can check that every card was parsed.
"""
import re
import sys
import time

import gi

gi.require_version("EBookContacts", "1.2")
from gi.repository import EBookContacts  # noqa: E402


def parse(text):
    attributes = 0
    for card in re.split(r"(?im)^(?=BEGIN:VCARD\r?$)", text):
        if card.strip():
            attributes += len(EBookContacts.VCard.new_from_string(card).get_attributes())
    return attributes


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        text = file.read()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    runs = []
    for _ in range(rounds):
        start, processor = time.perf_counter(), time.process_time()
        attributes = parse(text)
        runs.append(((time.perf_counter() - start) * 1000, (time.process_time() - processor) * 1000))
    runs.sort()
    fastest, median = runs[0], runs[len(runs) // 2]
    print(f"{fastest[0]:.0f} {fastest[1]:.0f} {median[0]:.0f} {median[1]:.0f} {attributes}")


if __name__ == "__main__":
    main()
