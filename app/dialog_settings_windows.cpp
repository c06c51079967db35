/*
 * Counts how many keys of a nested registry chain exist before a file dialog is made, then uses
 * that count to undo what the dialog leaves behind. A count below three makes the clean-up delete
 * the topmost key that was missing, with its whole tree. A count of three makes the constructor
 * copy out the values of the deepest key and the destructor write them back. The count must
 * therefore be taken before the dialog exists, and the restoring object must outlive the dialog.
 */
#include "dialog_settings_windows.h"

#include <iterator>

#include <windows.h>

namespace app {

namespace {

// The keys Qt's file dialog writes, each below the one before.
const wchar_t* const kKeys[] = {
    L"Software\\QtProject",
    L"Software\\QtProject\\OrganizationDefaults",
    L"Software\\QtProject\\OrganizationDefaults\\FileDialog",
};
constexpr int kKeyCount = int(std::size(kKeys));

// A key of the user's open, closed whatever way the function ends.
class Key {
public:
    Key(const wchar_t* name, REGSAM access)
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, name, 0, access, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

    // The names of its values.
    std::vector<std::wstring> valueNames() const
    {
        std::vector<std::wstring> names;
        DWORD longest = 0;
        if (RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        // The reported length leaves out the terminating null: a longest name of 11 characters
        // needs room for 12.
        std::wstring name(size_t(longest) + 1, L'\0');
        for (DWORD index = 0;; ++index) {
            // Set again on each turn, because the call overwrites it with the length of the name
            // it found.
            DWORD length = DWORD(name.size());
            if (RegEnumValueW(m_key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name.data(), length);
        }
        return names;
    }

private:
    HKEY m_key = nullptr;
};

}  // namespace

int dialogSettingsKeysThere()
{
    int there = 0;
    // Stopping at the first gap makes the count also the index of the topmost missing key: with
    // only the first there, 1.
    while (there < kKeyCount && Key(kKeys[there], KEY_READ))
        ++there;
    return there;
}

void removeDialogSettingsKeysMade(int keysThere)
{
    // With 1, the second key goes and the third with it; with 3, nothing is deleted.
    if (keysThere >= 0 && keysThere < kKeyCount)
        RegDeleteTreeW(HKEY_CURRENT_USER, kKeys[keysThere]);
}

DialogSettingsAsTheyWere::DialogSettingsAsTheyWere(int keysThereWhenTheDialogWasMade)
    : m_keysThere(keysThereWhenTheDialogWasMade)
{
    if (m_keysThere < kKeyCount)
        return;
    const Key settings(kKeys[kKeyCount - 1], KEY_READ);
    for (const std::wstring& name : settings.valueNames()) {
        Value value;
        value.name = name;
        DWORD size = 0;
        // Without a buffer this call gives only the size; the next one reads the data.
        if (RegQueryValueExW(settings.get(), name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
            continue;
        value.data.resize(size);
        if (RegQueryValueExW(settings.get(), name.c_str(), nullptr, &value.type, value.data.data(), &size) !=
            ERROR_SUCCESS)
            continue;
        value.data.resize(size);
        m_values.push_back(std::move(value));
    }
}

DialogSettingsAsTheyWere::~DialogSettingsAsTheyWere()
{
    if (m_keysThere < kKeyCount) {
        removeDialogSettingsKeysMade(m_keysThere);
        return;
    }
    const Key settings(kKeys[kKeyCount - 1], KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (!settings)
        return;
    // The names are all gathered before the first deletion, since deleting shifts the indexes an
    // enumeration runs on. Writing back alone would leave values the dialog added.
    for (const std::wstring& name : settings.valueNames())
        RegDeleteValueW(settings.get(), name.c_str());
    for (const Value& value : m_values)
        RegSetValueExW(settings.get(), value.name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size()));
}

}  // namespace app
