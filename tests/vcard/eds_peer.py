#!/usr/bin/python3
"""Evolution Data Server's own vCard parser and writer, as a peer for Pelmora's tests.

  eds_peer.py read FILE       prints every card of FILE as Evolution reads it, as JSON
  eds_peer.py write VERSION   reads cards as JSON on standard input and prints them as
                              Evolution writes them in vCard VERSION (2.1 or 3.0)

A card in JSON is a list of properties, each {"group", "name", "params": [[name, [values]]],
"values": [...]}. The file is cut into cards at its BEGIN:VCARD lines; everything within a
card is Evolution's to read.
"""
import json
import re
import sys

import gi

gi.require_version("EBookContacts", "1.2")
from gi.repository import EBookContacts  # noqa: E402


def card_as_json(vcard):
    return [
        {
            "group": attribute.get_group() or "",
            "name": attribute.get_name(),
            "params": [[param.get_name(), param.get_values()] for param in attribute.get_params()],
            "values": attribute.get_values(),
        }
        for attribute in vcard.get_attributes()
    ]


def read(path):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    cards = re.split(r"(?im)^(?=BEGIN:VCARD\r?$)", text)
    return [card_as_json(EBookContacts.VCard.new_from_string(card)) for card in cards if card.strip()]


def vcard_from_json(properties):
    vcard = EBookContacts.VCard.new()
    for property in properties:
        attribute = EBookContacts.VCardAttribute.new(property.get("group") or None, property["name"])
        for name, values in property.get("params", []):
            param = EBookContacts.VCardAttributeParam.new(name)
            for value in values:
                param.add_value(value)
            attribute.add_param(param)
        for value in property["values"]:
            attribute.add_value(value)
        vcard.append_attribute(attribute)
    return vcard


def write(version):
    form = {"2.1": getattr(EBookContacts.VCardFormat, "21"), "3.0": getattr(EBookContacts.VCardFormat, "30")}[version]
    cards = json.load(sys.stdin)
    sys.stdout.write("\r\n".join(vcard_from_json(card).to_string(form) for card in cards) + "\r\n")


if __name__ == "__main__":
    if sys.argv[1] == "read":
        json.dump(read(sys.argv[2]), sys.stdout, ensure_ascii=False)
    else:
        write(sys.argv[2])
