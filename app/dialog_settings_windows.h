#pragma once

#include <string>
#include <vector>

namespace app {

// What Qt's file dialog keeps in the registry of the user, below
// HKEY_CURRENT_USER\Software\QtProject\OrganizationDefaults\FileDialog, where every
// Qt program of the user keeps it: a dialog makes those keys when it is made (to read
// them) and writes its values into them when it goes.

// How many of those keys, one below the other, are there: asked before a dialog is made.
int dialogSettingsKeysThere();

// Those keys that were not there (of which `keysThere` were) gone again, with all
// below them: as soon as a dialog is made, so that none is left should the program
// be ended while the dialog is open.
void removeDialogSettingsKeysMade(int keysThere);

// The values there read when this is made, put back when this goes: a key that was not
// there when the dialog was made goes again, with all below it; the values of one that
// was there are again what they were, another program's among them.
class DialogSettingsAsTheyWere {
public:
    explicit DialogSettingsAsTheyWere(int keysThereWhenTheDialogWasMade);
    ~DialogSettingsAsTheyWere();
    DialogSettingsAsTheyWere(const DialogSettingsAsTheyWere&) = delete;
    DialogSettingsAsTheyWere& operator=(const DialogSettingsAsTheyWere&) = delete;

private:
    struct Value {
        std::wstring name;
        unsigned long type = 0;
        std::vector<unsigned char> data;
    };

    int m_keysThere = 0;
    std::vector<Value> m_values;  // FileDialog's, when it was there
};

}  // namespace app
