#pragma once

// The table contacts: its key and the twelve fields of a contact, each once. Statements,
// both forms, the printout, the file tool and the tests take their lists from here, so a
// column can never be paired with another column's field. Plain C++, because the file tool
// has no Qt.

inline constexpr const char *KeyColumn = "pkcontact";

enum class FieldLines { Single, Several };

struct ContactField {
    const char *column;     // in the table contacts
    const char *objectName; // of its widget, the same on the main window and in the editor
    const char *label;      // beside the widget on both forms; the notes' box names them instead
    const char *printLabel; // before the value on paper
    int limit;              // how many characters a person may type
    FieldLines lines;
};

// In the order of the table's columns after the key, which is also the order in which the
// forms fill them and the editor's tab order.
inline constexpr ContactField ContactFields[] = {
    {"contactname", "edtName", "Name:", "Name:", 40, FieldLines::Single},
    {"address", "memAddress", "Address:", "Address:", 255, FieldLines::Several},
    {"home1", "edtHome1", "Home 1:", "Home 1:", 40, FieldLines::Single},
    {"home2", "edtHome2", "Home 2:", "Home 2:", 40, FieldLines::Single},
    {"fax1", "edtFax1", "Fax:", "Fax:", 40, FieldLines::Single},
    {"biz1", "edtBiz1", "Biz 1:", "Biz 1:", 40, FieldLines::Single},
    {"biz2", "edtBiz2", "Biz 2:", "Biz 2:", 40, FieldLines::Single},
    {"fax2", "edtFax2", "Fax:", "Fax:", 40, FieldLines::Single},
    {"website", "edtWeb", "Web Site:", "Web site:", 80, FieldLines::Single},
    {"email1", "edtMail1", "EMail 1:", "EMail 1:", 80, FieldLines::Single},
    {"email2", "edtMail2", "EMail 2:", "EMail 2:", 80, FieldLines::Single},
    {"notes", "memNotes", "", "Notes:", 255, FieldLines::Several},
};

// The field stored in column; a name that is no column fails to compile where it is
// evaluated as a constant, so no other list can name a column the table lacks.
constexpr const ContactField &FieldOfColumn(const char *column)
{
    for (const ContactField &field : ContactFields) {
        const char *a = field.column;
        const char *b = column;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return field;
    }
    throw "no such column";
}

// The fields that other modules treat one by one. The name is the text the contact list
// shows and sorts by.
inline constexpr const ContactField &NameField = FieldOfColumn("contactname");
inline constexpr const ContactField &AddressField = FieldOfColumn("address");
inline constexpr const ContactField &Home1Field = FieldOfColumn("home1");
inline constexpr const ContactField &Home2Field = FieldOfColumn("home2");
inline constexpr const ContactField &Fax1Field = FieldOfColumn("fax1");
inline constexpr const ContactField &Biz1Field = FieldOfColumn("biz1");
inline constexpr const ContactField &Biz2Field = FieldOfColumn("biz2");
inline constexpr const ContactField &Fax2Field = FieldOfColumn("fax2");
inline constexpr const ContactField &WebsiteField = FieldOfColumn("website");
inline constexpr const ContactField &Email1Field = FieldOfColumn("email1");
inline constexpr const ContactField &Email2Field = FieldOfColumn("email2");
inline constexpr const ContactField &NotesField = FieldOfColumn("notes");

// The telephone and fax numbers, which are also found by their digits.
inline bool IsNumberField(const ContactField &field)
{
    return &field == &Home1Field || &field == &Home2Field || &field == &Fax1Field || &field == &Biz1Field
        || &field == &Biz2Field || &field == &Fax2Field;
}
