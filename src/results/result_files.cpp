#include "results/result_files.hpp"

#include <future>

#include "text/utf8.hpp"

namespace genestitch {

void RecordPrinter::record(Session& session, ResultTable& table, const Assembly& assembly,
                           int& record_number) {
    table.add(assembly, record_number);
    const Record& nucleotide = table.nucleotides().back();
    const Record& protein = table.proteins().back();
    show(session, nucleotide);
    if (utf8::length(nucleotide.text) % 3 == 0 && protein.text.find('X') != std::string::npos)
        session.say(
            std::string("请注意！").append(protein.name).append("含有无法翻译的密码子，已用X表示"));
    show(session, protein);
}

void RecordPrinter::show(Session& session, const Record& record) {
    line_.assign(record.name).append(" ").append(record.text);
    session.print(line_);
    line_.assign("    ").append(record.name).append("    ").append(record.text);
    session.log(line_);
}

void ResultFiles::write_reliable_file(Session& session, const ResultTable& table,
                                      Workspace::Durability durability) {
    session.files().replace_whole(
        kReliableResultsName,
        [&](OutputFile& out) {
            out.line("拼接结果较可靠的序列：");
            // A protein record's name is its nucleotide record's and a suffix: equally reliable.
            for (const auto* records : {&table.nucleotides(), &table.proteins()})
                for (const std::size_t r : table.reliable()) {
                    out.line((*records)[r].name);
                    out.line((*records)[r].text);
                }
        },
        durability);
    // Set after the write, so if that throws, the next checkpoint tries again. It counts all
    // nucleotide records, not just the reliable ones.
    written_ = table.nucleotides().size();
}

// A checkpoint is replaced at the next gene; each one synced cost 15 % of a 3,000-fold run, and a
// crash before the end of the pass makes the pass run again anyway.
void ResultFiles::checkpoint(Session& session, const ResultTable& table) {
    if (table.nucleotides().size() != written_)
        write_reliable_file(session, table, Workspace::Durability::left_to_the_system);
}

void ResultFiles::rewrite_at_end_of_pass(Session& session, const ResultTable& table,
                                         PassKind pass) {
    // The two files on a thread of their own while the log takes its copy: each is hundreds of
    // megabytes in a deep run, and they touch nothing the log does.
    auto files_written = std::async(std::launch::async, [&] {
        write_reliable_file(session, table, Workspace::Durability::synced);
        session.files().replace_whole(kAllResultsName, [&](OutputFile& all) {
            all.line("所有拼接结果：");
            for (const auto* records : {&table.nucleotides(), &table.proteins()})
                for (const Record& r : *records) {
                    all.line(r.name);
                    all.line(r.text);
                }
        });
    });
    try {
        log_all_records(session, table, pass);
    } catch (...) {
        files_written.wait();
        throw;
    }
    files_written.get();
}

void ResultFiles::log_all_records(Session& session, const ResultTable& table, PassKind pass) {
    session.log(pass == PassKind::first ? " 第一阶段拼接的所有结果：" : " 全部拼接结果：");
    for (const auto* records : {&table.nucleotides(), &table.proteins()})
        for (const Record& r : *records) {
            session.log_untimed(r.name);
            session.log_untimed(r.text);
        }
}

}  // namespace genestitch
