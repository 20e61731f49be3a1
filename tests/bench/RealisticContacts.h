#pragma once

#include <string>

// Fills an existing, empty contacts.dat with count contacts that look like a person's address
// book: a name, an address of one to three lines, several phone numbers, one or two e-mail
// addresses, sometimes a web site, and 150 to 450 bytes of notes; about 500 bytes a row. The
// same seed gives the same rows on every machine. Returns an empty string on success,
// otherwise the reason.
std::string FillRealisticContacts(const std::string &path, int count, unsigned seed = 20240613);
