/*
 * Builds the session's compound messages from the virtual print() and log(). The stop functions
 * for particular input problems word their message and pass it to stop(), which reports it and
 * then throws, so none of them returns.
 */
#include "session/session.hpp"

#include "session/stops.hpp"

namespace genestitch {

void Session::report(std::string_view console_text, std::string_view log_message) {
    print(console_text);
    log(log_message);
}

void Session::say(std::string_view message) {
    print(message);
    std::string line(" ");
    line += message;
    log(line);
}

void Session::stop(std::string_view console_text, std::string_view log_message) {
    report(console_text, log_message);
    // Thrown only after both outputs have the message; one leading blank at most is cut.
    throw OrderlyStop{
        std::string(log_message.starts_with(' ') ? log_message.substr(1) : log_message)};
}

void Session::stop_not_utf8(std::string_view name) {
    const std::string file(name);
    // The console form spans several lines, while the log form stays on one and opens with the
    // blank that stop() removes.
    stop("\n请注意\"" + file + "\"文件内容不是utf-8编码!\n请转换为utf-8编码，否则文件无法读取！",
         " 请注意" + file + "文件内容不是utf-8编码!请转换为utf-8编码，否则文件无法读取！");
}

void Session::stop_damaged_input(std::string_view name) {
    const std::string file(name);
    stop(
        "\n请注意\"" + file + "\"文件解压失败，压缩数据损坏或不完整!\n请重新下载或重新压缩该文件！",
        " 请注意" + file + "文件解压失败，压缩数据损坏或不完整!请重新下载或重新压缩该文件！");
}

void Session::stop_changed_input(std::string_view name, std::string_view when) {
    const std::string file(name), found(when);
    stop("\n请注意\"" + file + "\"文件在运行期间发生了变化（" + found +
             "发现其大小或修改时间与首次读取时不同），结果不可靠!"
             "\n请等文件复制或写入完成、不再改动后重新运行！",
         " 请注意" + file + "文件在运行期间发生了变化（" + found +
             "发现其大小或修改时间与首次读取时不同），结果不可靠!"
             "请等文件复制或写入完成、不再改动后重新运行！");
}

}  // namespace genestitch
