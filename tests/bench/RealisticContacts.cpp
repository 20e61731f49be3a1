/*
 * Fills a contacts table with made-up rows that come out the same on every machine for a given
 * seed. FillRealisticContacts opens an existing database, prepares one insert for the thirteen
 * columns, and takes each row from RealisticRow. RealisticRow draws every value from a single
 * mt19937 through Pick, Between, Digits and the other helpers, so the order of these draws fixes
 * the rows. All rows go in one transaction, and any sqlite failure returns the path with sqlite's
 * message.
 */
#include "RealisticContacts.h"

#include <sqlite3.h>

#include <array>
#include <memory>
#include <random>

namespace {

const char *const FirstNames[] = {
    "Anna", "Ben", "Carla", "David", "Elena", "Farid", "Greta", "Hugo", "Ines", "Jonas", "Karin", "Liam",
    "Maria", "Nils", "Olga", "Pedro", "Quinn", "Rosa", "Sven", "Tara", "Umar", "Vera", "Walter", "Xenia",
    "Yusuf", "Zoe", "amy", "bruno", "Chloé", "Dmitri", "Émile", "Fatima", "Günter", "Hiroshi", "Ilse", "José"};
const char *const LastNames[] = {
    "Smith", "Müller", "Garcia", "Novak", "Kim", "Rossi", "Berg", "Okafor", "Nguyen", "Johansson", "Dubois",
    "Kowalski", "Silva", "Papadopoulos", "Ivanova", "Tanaka", "O'Brien", "van der Berg", "Hernández", "Schmidt",
    "Larsen", "Moreau", "Fischer", "Costa", "Yilmaz", "Andersson", "Murphy", "Weber", "Nakamura", "Lopez"};
const char *const Streets[] = {"High Street", "Station Road", "Church Lane", "Mill Road", "Park Avenue",
                               "Queen's Gate", "Lindenstraße", "Rue de la Paix", "Via Roma", "Elm Close"};
const char *const Towns[] = {"Oxford", "Leeds", "Bristol", "Hamburg", "Lyon", "Turin", "Uppsala", "Porto",
                             "Gdańsk", "Ghent", "Cork", "Graz"};
const char *const Countries[] = {"United Kingdom", "Germany", "France", "Italy", "Sweden", "Portugal"};
const char *const Domains[] = {"example.org", "example.com", "example.net", "mail.example", "post.example"};
const char *const Words[] = {
    "met", "at", "the", "conference", "in", "spring", "prefers", "calls", "after", "six", "birthday", "is",
    "March", "ask", "about", "the", "garden", "project", "owes", "us", "a", "book", "allergic", "to", "nuts",
    "works", "with", "Sara", "on", "logistics", "best", "reached", "by", "e-mail", "moved", "last", "year",
    "kids", "Tom", "and", "Lily", "likes", "jazz", "send", "card", "for", "Christmas", "old", "friend", "from",
    "school", "call", "before", "visiting", "dog", "named", "Biscuit", "invoice", "paid", "in", "full"};

template <typename T, std::size_t N>
const T &Pick(std::mt19937 &rng, const T (&from)[N])
{
    // Takes the random number modulo the array's length, so any index from 0 to N-1 can come out.
    return from[rng() % N];
}

// mt19937's sequence is fixed by the standard; the distributions are not, so the numbers
// are taken from it directly.
int Between(std::mt19937 &rng, int low, int high)
{
    // Both ends are included: Between(rng, 1, 3) is 1 plus the number modulo 3, so 1, 2 or 3.
    return low + int(rng() % unsigned(high - low + 1));
}

std::string Digits(std::mt19937 &rng, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += char('0' + rng() % 10);
    return text;
}

std::string Phone(std::mt19937 &rng)
{
    // Four groups of 2, 3, 3 and 4 digits after a plus sign, such as +12 345 678 9012, always 16
    // characters long.
    return "+" + Digits(rng, 2) + " " + Digits(rng, 3) + " " + Digits(rng, 3) + " " + Digits(rng, 4);
}

std::string Key(std::mt19937 &rng)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string key;
    // Draws 32 hex digits and puts a dash before the 9th, 13th, 17th and 21st. That gives groups
    // of 8, 4, 4, 4 and 12, and 36 characters in all.
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            key += '-';
        key += Hex[rng() % 16];
    }
    return key;
}

// Only ASCII capitals change; the bytes of a name such as Émile stay as they are.
std::string Lower(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

std::string Address(std::mt19937 &rng)
{
    std::string address = std::to_string(Between(rng, 1, 240)) + " " + Pick(rng, Streets);
    // One to three lines joined by CR LF: always the street, then postcode and town for two or
    // more lines, then the country for three.
    const int lines = Between(rng, 1, 3);
    if (lines >= 2)
        address += "\r\n" + Digits(rng, 5) + " " + Pick(rng, Towns);
    if (lines == 3)
        address += "\r\n" + std::string(Pick(rng, Countries));
    return address;
}

std::string Notes(std::mt19937 &rng)
{
    const std::size_t length = std::size_t(Between(rng, 150, 450));
    std::string notes;
    // Adds words until the length is reached or passed, with a full stop about one time in nine
    // and a CR LF about one time in forty. It then cuts to exactly length, which may end mid-word.
    while (notes.size() < length) {
        notes += Pick(rng, Words);
        notes += rng() % 9 == 0 ? ". " : " ";
        if (rng() % 40 == 0)
            notes += "\r\n";
    }
    notes.resize(length);
    return notes;
}

// The thirteen columns in table order; an empty text leaves the column NULL, as a field
// the person never filled in.
std::array<std::string, 13> RealisticRow(std::mt19937 &rng)
{
    const std::string first = Pick(rng, FirstNames);
    const std::string last = Pick(rng, LastNames);
    const std::string domain = Pick(rng, Domains);
    const std::string mailName = Lower(first) + "." + std::to_string(rng() % 1000);
    // Always draws a number, and the text's own draws were already made as the argument, so the
    // sequence does not depend on which fields are kept.
    auto sometimes = [&rng](int percent, const std::string &text) { return int(rng() % 100) < percent ? text : std::string(); };
    // A braced list is evaluated left to right, so the draws happen in column order and the same
    // seed gives the same row. The order matches the insert's column list.
    return {Key(rng),
            first + " " + last,
            Address(rng),
            Phone(rng),
            sometimes(50, Phone(rng)),
            sometimes(15, Phone(rng)),
            sometimes(70, Phone(rng)),
            sometimes(30, Phone(rng)),
            sometimes(10, Phone(rng)),
            sometimes(30, "http://www." + domain + "/" + Lower(last)),
            mailName + "@" + domain,
            sometimes(40, Lower(last) + "@work." + domain),
            Notes(rng)};
}

} // namespace

std::string FillRealisticContacts(const std::string &path, int count, unsigned seed)
{
    sqlite3 *raw = nullptr;
    // Opened read-write without create, so path must name an existing database. The unique_ptr
    // closes the handle on every return, even when opening failed.
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK)
        return path + ": " + sqlite3_errmsg(raw);
    sqlite3_stmt *rawStatement = nullptr;
    const char *sql = "insert into contacts (pkcontact,contactname,address,home1,home2,fax1,biz1,biz2,fax2,"
                      "website,email1,email2,notes) values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
    if (sqlite3_prepare_v2(raw, sql, -1, &rawStatement, nullptr) != SQLITE_OK)
        return path + ": " + sqlite3_errmsg(raw);
    // Owned from here on, so every return finalizes the statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> insert(rawStatement, sqlite3_finalize);
    std::mt19937 rng(seed);
    // One transaction around all rows; otherwise sqlite would commit each insert on its own.
    sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::array<std::string, 13> row = RealisticRow(rng);
        // Columns are bound from 1. SQLITE_TRANSIENT makes sqlite copy the text, since row is
        // destroyed at the end of the iteration.
        for (int c = 0; c < 13; ++c) {
            if (row[std::size_t(c)].empty())
                sqlite3_bind_null(rawStatement, c + 1);
            else
                sqlite3_bind_text(rawStatement, c + 1, row[std::size_t(c)].data(), int(row[std::size_t(c)].size()),
                                  SQLITE_TRANSIENT);
        }
        if (sqlite3_step(rawStatement) != SQLITE_DONE)
            return path + ": " + sqlite3_errmsg(raw);
        // reset lets the same statement run for the next row, and all thirteen bindings are set
        // again each time.
        sqlite3_reset(rawStatement);
    }
    if (sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        return path + ": " + sqlite3_errmsg(raw);
    // An empty string means every row was inserted and committed.
    return {};
}
