// The file dialogs of Salva and Carica leave nothing of their own behind: Qt's file
// dialog writes its settings into the user's registry as it goes, where every Qt
// program of the user keeps them. The test's process has a user's registry of its
// own (HKEY_CURRENT_USER redirected to a key of the test's), so that the dialogs of
// other tests running meanwhile are none of its business.

#include "user_interface.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <string>

#include <windows.h>

namespace {

using namespace Qt::Literals::StringLiterals;

class OwnRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_name = L"Software\\Tessolario-prove\\" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdWString();
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_own, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_own), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_own)
            RegCloseKey(m_own);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_name.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tessolario-prove");  // when no other test's is left
    }

    // A Salva's dialog and a Carica's, made and gone, as the window makes them.
    void openAndCloseBothDialogs()
    {
        for (const bool save : {true, false}) {
            const app::FileDialog dialog = app::makeFileDialog(
                nullptr, {u"File parametri (*.tsl);;Tutti i file (*)"_s, {}, m_folder.path()}, save);
            ASSERT_NE(dialog, nullptr);
        }
    }

    static bool exists(const wchar_t* key)
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        RegCloseKey(opened);
        return true;
    }

    // The text values of `key`, by name.
    static std::map<std::wstring, std::wstring> values(const wchar_t* key)
    {
        std::map<std::wstring, std::wstring> found;
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return found;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            DWORD nameLength = 256;
            wchar_t data[1024];
            DWORD dataSize = sizeof data;
            DWORD type = 0;
            if (RegEnumValueW(opened, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                              &dataSize) != ERROR_SUCCESS)
                break;
            std::wstring text(data, dataSize / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            found[std::wstring(name, nameLength)] = type == REG_SZ ? text : L"(other)";
        }
        RegCloseKey(opened);
        return found;
    }

    static void setValue(const wchar_t* key, const wchar_t* name, const std::wstring& text)
    {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        const std::wstring stored = text + L'\0';
        EXPECT_EQ(RegSetValueExW(created, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.c_str()),
                                 DWORD(stored.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(created);
    }

    QTemporaryDir m_folder;
    std::wstring m_name;
    HKEY m_own = nullptr;
};

const wchar_t* const kQtProject = L"Software\\QtProject";
const wchar_t* const kFileDialog = L"Software\\QtProject\\OrganizationDefaults\\FileDialog";

// None while a dialog is open either: the program may be ended then.
TEST_F(OwnRegistry, TheFileDialogsWriteNoKeyOfQts)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Salva" : "Carica");
        {
            const app::FileDialog open =
                app::makeFileDialog(nullptr, {u"File parametri (*.tsl)"_s, {}, m_folder.path()}, save);
            EXPECT_FALSE(exists(kQtProject)) << "while the dialog is open";
        }
        EXPECT_FALSE(exists(kQtProject)) << "once it has gone";
    }
}

// Another Qt program of the user keeps its dialog's settings there: they stay as
// they were, and so does everything else of that program's.
TEST_F(OwnRegistry, AnotherQtProgramsDialogSettingsStayAsTheyWere)
{
    setValue(kFileDialog, L"lastVisited", L"file:///C:/Altrove");
    setValue(kFileDialog, L"viewMode", L"Detail");
    setValue(L"Software\\QtProject\\Altro programma", L"colore", L"verde");
    const auto before = values(kFileDialog);
    openAndCloseBothDialogs();
    EXPECT_EQ(values(kFileDialog), before);
    EXPECT_EQ(values(L"Software\\QtProject\\Altro programma").at(L"colore"), L"verde");

    // One whose settings have none of the dialog's: the dialog's key goes again.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QtProject\\OrganizationDefaults"), ERROR_SUCCESS);
    openAndCloseBothDialogs();
    EXPECT_FALSE(exists(L"Software\\QtProject\\OrganizationDefaults"));
    EXPECT_TRUE(exists(L"Software\\QtProject\\Altro programma"));
}

}  // namespace
