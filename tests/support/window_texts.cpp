// The install test's eyes and hands on the windows of other programs (the installer's
// and the uninstaller's pages): what each visible control says, as a user reads it,
// and a button pressed as a user presses it.
//
//   window_texts show TITLE [SECONDS]          the controls of the window whose title
//                                              begins with TITLE
//   window_texts wait TITLE TEXT [SECONDS]     until one of them says TEXT, then as show
//   window_texts press TITLE BUTTON [SECONDS]  presses the button labelled BUTTON ("&" left
//                                              out), once it is there and enabled
//
// Each waits for what it needs at most SECONDS (30 by default), looking every tenth of
// a second.
// A line a control: its text, a checkbox's as "[x] TEXT" or "[ ] TEXT". Exits 0 when done,
// 1 when the window, the text or the button was not there (and says what it saw), 2 on a
// wrong command line. Output is UTF-8.

#include <windows.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Control {
    HWND window;
    std::wstring text;
    bool checkbox;
    bool checked;
    bool button;
};

// Asked of the control itself: GetWindowText gives only the caption Windows keeps for a
// window of another process, not what an edit box holds.
std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(size_t(copied));
    return text;
}

std::wstring withoutAccessKeys(const std::wstring& text)
{
    std::wstring plain;
    for (wchar_t c : text)
        if (c != L'&')
            plain += c;
    return plain;
}

void say(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

// The window may be on a desktop of its own (Wine's "explorer /desktop=NAME"): each desktop
// of the window station is looked on, the thread moving to it, and it stays on the one
// that has the window.
HWND findWindow(const std::wstring& title)
{
    struct Search {
        const std::wstring* title;
        HWND found;
    } search{&title, nullptr};
    static const HWINSTA station = OpenWindowStationW(L"WinSta0", FALSE, WINSTA_ENUMDESKTOPS);
    std::vector<std::wstring> names;
    EnumDesktopsW(
        station,
        [](LPWSTR name, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(name);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&names));
    static std::map<std::wstring, HDESK> desktops;
    for (const std::wstring& name : names) {
        HDESK& desktop = desktops[name];
        if (!desktop)
            desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL);
        if (!desktop || !SetThreadDesktop(desktop))
            continue;
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (IsWindowVisible(window) && textOf(window).rfind(*s->title, 0) == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
    }
    return nullptr;
}

std::vector<Control> controlsOf(HWND top)
{
    std::vector<Control> controls;
    EnumChildWindows(
        top,
        [](HWND window, LPARAM data) -> BOOL {
            if (!IsWindowVisible(window))
                return TRUE;
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            const std::wstring kind = name;
            // The controls that say something in words; a list, a progress bar or a picture
            // answers WM_GETTEXT with nothing a user reads.
            const LONG_PTR picture = GetWindowLongPtrW(window, GWL_STYLE) & SS_TYPEMASK;
            if ((kind != L"Static" && kind != L"Button" && kind != L"Edit") ||
                (kind == L"Static" && (picture == SS_ICON || picture == SS_BITMAP || picture == SS_ENHMETAFILE)))
                return TRUE;
            const bool button = kind == L"Button";
            const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
            const bool checkbox = button && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_3STATE ||
                                             style == BS_AUTO3STATE);
            const bool checked = checkbox && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
            const std::wstring text = textOf(window);
            if (!text.empty())
                reinterpret_cast<std::vector<Control>*>(data)->push_back({window, text, checkbox, checked, button});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

void show(const std::vector<Control>& controls)
{
    for (const Control& c : controls)
        say((c.checkbox ? (c.checked ? L"[x] " : L"[ ] ") : L"") + c.text + L"\n");
}

bool says(const std::vector<Control>& controls, const std::wstring& wanted)
{
    for (const Control& c : controls)
        if (c.text.find(wanted) != std::wstring::npos)
            return true;
    return false;
}

const Control* button(const std::vector<Control>& controls, const std::wstring& label)
{
    for (const Control& c : controls)
        if (c.button && withoutAccessKeys(c.text) == label && IsWindowEnabled(c.window))
            return &c;
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    const std::wstring command = argc > 2 ? argv[1] : L"";
    const int arguments = command == L"show" ? 3 : 4;  // without SECONDS
    if ((command != L"show" && command != L"wait" && command != L"press") ||
        (argc != arguments && argc != arguments + 1)) {
        say(L"usage: window_texts show TITLE | wait TITLE TEXT | press TITLE BUTTON, each [SECONDS]\n");
        return 2;
    }
    const std::wstring title = argv[2];
    const auto limit = std::chrono::seconds(argc > arguments ? _wtoi(argv[arguments]) : 30);
    const auto start = std::chrono::steady_clock::now();
    HWND top = nullptr;
    std::vector<Control> controls;
    // Every command waits for its window (a page takes a moment to come up under Wine),
    // "wait" for the text, "press" for the button, enabled.
    const auto ready = [&] {
        if (!top)
            return false;
        if (command == L"wait")
            return says(controls, argv[3]);
        if (command == L"press")
            return button(controls, argv[3]) != nullptr;
        return true;
    };
    for (;;) {
        top = findWindow(title);
        controls = top ? controlsOf(top) : std::vector<Control>{};
        if (ready() || std::chrono::steady_clock::now() - start > limit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!top) {
        say(L"no window \"" + title + L"\"\n");
        return 1;
    }
    if (!ready()) {
        say(L"\"" + title + L"\" shows no " + (command == L"press" ? L"enabled button \"" : L"text \"") + argv[3] +
            L"\", only:\n");
        show(controls);
        return 1;
    }
    if (command == L"press") {
        // As a click: the dialog gets the button's command, whichever window has the focus.
        const Control* pressed = button(controls, argv[3]);
        PostMessageW(GetParent(pressed->window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pressed->window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(pressed->window));
        return 0;
    }
    show(controls);
    return 0;
}
