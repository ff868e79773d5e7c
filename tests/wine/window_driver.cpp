// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// Starts a program, describes its window titled "Kavrelo" as Windows sees it,
// and reports how the program ended. Usage: window_driver OUT-DIR PROGRAM
// Writes OUT-DIR\window.txt once the window shows (its style flags and client
// size, as key=value lines) and OUT-DIR\exit.txt with the exit status once the
// program ends; gives up after two minutes.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool Write(const std::wstring &path, const std::string &text)
{
    FILE *file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    return std::fclose(file) == 0;
}

std::string Describe(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    RECT client{};
    GetClientRect(window, &client);
    const auto flag = [style](LONG_PTR bit) { return (style & bit) != 0 ? "1" : "0"; };
    return std::string("caption=") + flag(WS_CAPTION) + "\nsysmenu=" + flag(WS_SYSMENU)
           + "\nminimizebox=" + flag(WS_MINIMIZEBOX) + "\nmaximizebox=" + flag(WS_MAXIMIZEBOX)
           + "\nthickframe=" + flag(WS_THICKFRAME) + "\nclient=" + std::to_string(client.right - client.left) + "x"
           + std::to_string(client.bottom - client.top) + "\n";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        std::fputs("usage: window_driver OUT-DIR PROGRAM\n", stderr);
        return 2;
    }
    const std::wstring out = argv[1];
    std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[2], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        Write(out + L"\\exit.txt", "cannot start\n");
        return 1;
    }
    for (int i = 0; i < 1200; ++i) {
        HWND window = FindWindowW(nullptr, L"Kavrelo");
        if (window != nullptr && IsWindowVisible(window)) {
            Write(out + L"\\window.txt", Describe(window));
            break;
        }
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
            break;
        }
    }
    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        Write(out + L"\\exit.txt", "still running\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    GetExitCodeProcess(process.hProcess, &status);
    Write(out + L"\\exit.txt", std::to_string(status) + "\n");
    return 0;
}
