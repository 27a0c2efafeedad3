#include "reads/extraction_files.hpp"

#include <stdexcept>

#include "platform/clock.hpp"
#include "text/line_reader.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {
constexpr std::string_view kExtractionPrefix = "00_";
constexpr std::string_view kExtractionEnding = "_（clean_reads_提取）.txt";
constexpr std::string_view kMergedPrefix = "00_clean_reads_合并（";
constexpr std::string_view kMergedEnding = "）.txt";
}  // namespace

bool is_extraction_output_name(std::string_view name) {
    return (name.starts_with(kExtractionPrefix) && name.ends_with(kExtractionEnding)) ||
           (name.starts_with(kMergedPrefix) && name.ends_with(kMergedEnding));
}

std::string safe_name_part(std::string_view text) {
    // Separators and control characters would leave the folder or break the name; the rest are
    // the characters Windows refuses, replaced everywhere so that a folder names alike anywhere.
    constexpr std::string_view kUnsafe = "/\\:*?\"<>|";
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || kUnsafe.find(c) != std::string_view::npos)
            c = '_';
    return out;
}

std::string ExtractionFiles::unused_name(std::string_view gene_id, std::string_view file_name) {
    const std::string stem =
        std::string(kExtractionPrefix) + safe_name_part(gene_id) + "_" + safe_name_part(file_name);
    std::string name = stem + std::string(kExtractionEnding);
    for (int n = 2; taken_.count(name) != 0; ++n)
        name = stem + "~" + std::to_string(n) + std::string(kExtractionEnding);
    return name;
}

void ExtractionFiles::write_for(Session& session, const CleanDataFile& file,
                                const SliceTable& table,
                                const std::vector<GeneGroup>& linked_by_gene) {
    for (const GeneGroup& group : linked_by_gene) {
        const std::string& gene_id = table.genes[group.gene].gene_id;
        std::string name = unused_name(gene_id, file.name);
        taken_.insert(name);
        names_.push_back(name);
        OutputFile out = session.files().create(name);
        for (std::uint32_t e : group.entries) {
            const HitRead& read = file.hits[e];
            out.write(">");
            out.write(gene_id);
            out.write("<");
            out.write(read.header);
            out.line(file.name);
            out.line(read.sequence);
        }
        out.close();
    }
}

void ExtractionFiles::write_merged(Session& session) const {
    const std::string name =
        std::string(kMergedPrefix) + compact_timestamp(session.now()) + std::string(kMergedEnding);
    OutputFile out = session.files().create(name);
    long long number = 0;
    for (const std::string& source : names_) {
        auto input = session.files().open_input(source);
        if (!input) throw std::runtime_error("无法打开提取文件：" + source);
        LineReader lines(std::move(input));
        std::string_view line;
        for (;;) {
            const auto result = lines.next(line);
            if (result == LineReader::Result::end) break;
            if (result == LineReader::Result::bad_encoding || result == LineReader::Result::damaged)
                throw std::runtime_error("提取文件内容不是utf-8编码：" + source);
            if (line.find('>') != std::string_view::npos) {
                out.write(utf8::strip(line));
                out.write("_");
                out.line(std::to_string(++number));
            } else {
                out.write(line);
                if (lines.last_line_terminated()) out.write("\n");
            }
        }
    }
    out.close();
}

}  // namespace genestitch
