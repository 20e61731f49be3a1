// realistic-contacts-db PATH COUNT: creates PATH as a new contacts.dat holding COUNT
// realistic contacts from the fixed seed. Refuses a path that exists.
#include "RealisticContacts.h"
#include "store/ContactsFile.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: realistic-contacts-db PATH COUNT\n";
        return 2;
    }
    std::string failure = CreateContactsFile(argv[1]);
    if (failure.empty())
        failure = FillRealisticContacts(argv[1], std::atoi(argv[2]));
    if (!failure.empty()) {
        std::cerr << "realistic-contacts-db: " << failure << '\n';
        return 1;
    }
    return 0;
}
