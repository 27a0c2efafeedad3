// The Windows console: code pages, line ends, large writes, control bytes, piped answers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/answer_cases.hpp"
#include "platform/windows_console.hpp"

namespace genestitch {
namespace {

using namespace std::string_view_literals;

// Both ends of an anonymous pipe, closed with the object. A null write_end marks that end as
// closed already, so a test can close it early and the destructor doesn't close it twice.
struct Pipe {
    // Tests write everything before they read, on one thread, so the text has to fit in the pipe's
    // buffer. The largest here is 18,182 lines of 11 bytes, 218,184 bytes with their CRs, well
    // below the 1,048,576 asked for.
    Pipe() { EXPECT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 1 << 20)); }
    ~Pipe() {
        close_write();
        CloseHandle(read_end);
    }
    void close_write() {
        if (write_end) CloseHandle(write_end);
        write_end = nullptr;
    }
    std::string drain() {
        // ReadFile reports the end of a pipe only once its write end is closed; with it still
        // open, the loop would wait forever after the last byte.
        close_write();
        std::string bytes;
        char block[4096];
        DWORD got = 0;
        while (ReadFile(read_end, block, sizeof block, &got, nullptr) && got > 0)
            bytes.append(block, got);
        return bytes;
    }
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
};

constexpr const char* kNeedsConsole =
    "needs a console; scripts/test-windows.sh runs these tests on a terminal";

TEST(ConsoleCodePages, UtfEightWhileTheyLiveAndPutBackAfterAndOnCtrlC) {
    if (!is_console(GetStdHandle(STD_OUTPUT_HANDLE))) GTEST_SKIP() << kNeedsConsole;
    // The code pages belong to the console, which outlives this process, so the test puts back
    // what it found.
    const UINT input_before = GetConsoleCP();
    const UINT output_before = GetConsoleOutputCP();
    // Any page but UTF-8 serves here: the change to UTF-8 and the return from it can then both be
    // seen.
    ASSERT_TRUE(SetConsoleOutputCP(936) && SetConsoleCP(936));
    {
        ConsoleCodePages pages;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
        EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
        // Ctrl+C: the handler restores them and leaves the event to the system, which ends
        // the process.
        EXPECT_FALSE(ConsoleCodePages::on_control_event(CTRL_C_EVENT));
        EXPECT_EQ(GetConsoleOutputCP(), 936u);
        // The handler has just put 936 back. Setting UTF-8 again makes the output check after the
        // block depend on the destructor.
        SetConsoleOutputCP(CP_UTF8);
    }
    EXPECT_EQ(GetConsoleOutputCP(), 936u);
    EXPECT_EQ(GetConsoleCP(), 936u);
    SetConsoleOutputCP(output_before);
    SetConsoleCP(input_before);
}

TEST(WindowsConsole, WritesCrLfAndLargeTextWhole) {
    Pipe out;
    std::string large;
    while (large.size() < 200'000) large += "基因ACGT\n";
    {
        WindowsConsole console(nullptr, out.write_end);
        console.write("a\nb");
        console.write("\n");
        console.write(large);
        console.flush();
    }
    std::string expected = "a\r\nb\r\n";
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none is mistaken for LF
    // and the Chinese text is copied unchanged.
    for (std::size_t at = 0; at < large.size(); ++at)
        expected += large[at] == '\n' ? std::string("\r\n") : std::string(1, large[at]);
    EXPECT_EQ(out.drain(), expected);
}

// What the window holds is read back from its cells: a control byte given to it would have been
// acted on (an ESC sequence recolouring or rewriting the window) rather than shown.
TEST(WindowsConsole, ControlBytesReachAConsoleAsQuestionMarks) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(out)) GTEST_SKIP() << kNeedsConsole;
    WindowsConsole console(nullptr, out);
    // The text then starts in the first column, and the flush makes the cursor position read next
    // the one where it will start.
    console.write("\n");
    console.flush();
    CONSOLE_SCREEN_BUFFER_INFO start{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &start));
    // The sv suffix keeps the length of the whole literal; as a plain C string it would end at the
    // NUL.
    console.write("a\x1b[31mb\a\0\x7f\x01é€"sv);
    console.flush();
    const std::wstring shown = L"a?[31mb????é€";
    std::wstring cells(shown.size(), L' ');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(out, cells.data(), static_cast<DWORD>(cells.size()),
                                            start.dwCursorPosition, &read));
    console.write("\n");
    console.flush();
    EXPECT_EQ(cells.substr(0, read), shown);
}

TEST(WindowsConsole, PipedAnswersAreBytesAsOnEverySystem) {
    for (const auto& c : testing::kAnswerCases) {
        Pipe in;
        DWORD written = 0;
        WriteFile(in.write_end, c.input, static_cast<DWORD>(strlen(c.input)), &written, nullptr);
        // With the write end closed, read_line() meets the end after the last answer and the loop
        // below stops.
        in.close_write();
        WindowsConsole console(in.read_end, nullptr);
        std::vector<std::string> answers;
        while (auto line = console.read_line()) answers.push_back(*line);
        EXPECT_EQ(answers, c.answers) << c.input;
    }
}

// What is typed arrives as UTF-16 key events; Chinese and full-width text must come through whole.
TEST(WindowsConsole, TypedAnswersArriveWhole) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!is_console(in)) GTEST_SKIP() << kNeedsConsole;
    const std::wstring typed = L"基因（一）.fa\r";
    std::vector<INPUT_RECORD> keys;
    // Each of the nine UTF-16 units becomes a key press and a release, 18 records in all. Only
    // Enter has a virtual key code; the others are carried by their character alone.
    for (const wchar_t unit : typed) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.uChar.UnicodeChar = unit;
        key.Event.KeyEvent.wVirtualKeyCode = unit == L'\r' ? VK_RETURN : 0;
        keys.push_back(key);
        key.Event.KeyEvent.bKeyDown = FALSE;
        keys.push_back(key);
    }
    // Keys left over from before would otherwise come in front of the typed name.
    FlushConsoleInputBuffer(in);
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(in, keys.data(), static_cast<DWORD>(keys.size()), &written));
    WindowsConsole console(in, GetStdHandle(STD_OUTPUT_HANDLE));
    EXPECT_EQ(console.read_line(), std::optional<std::string>("基因（一）.fa"));
}

}  // namespace
}  // namespace genestitch
