#include "reads/extraction_files.hpp"

#include <stdexcept>

#include "io/line_reader.hpp"
#include "platform/clock.hpp"
#include "text/checksum.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {
constexpr std::string_view kExtractionPrefix = "00_";
constexpr std::string_view kExtractionEnding = "_（clean_reads_提取）.txt";
constexpr std::string_view kMergedPrefix = "00_clean_reads_合并（";
constexpr std::string_view kMergedEnding = "）.txt";
// Below the 255 bytes that Linux, Windows and macOS file systems all allow, with room for "~N"
// and the ".tmp" a file is written through.
constexpr std::size_t kLongestName = 240;

// The longest start of `text` of at most `most` bytes that ends between two UTF-8 characters.
std::string_view whole_characters(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// "~" and the part's CRC-32.
std::string tag_of(std::string_view part) {
    std::string tag(1, '~');
    tag += crc32_tag(part);
    return tag;
}

// As much of `part` as `room` bytes hold beside the tag of the whole part, which keeps two long
// parts that start alike apart.
std::string shortened(std::string_view part, std::size_t room) {
    const std::string tag = tag_of(part);
    return std::string(whole_characters(part, room - tag.size())) + tag;
}

// Through a .tmp, so that a killed run leaves each file whole or absent; not synced, since a panel
// writes one file per gene and file (thousands of syncs, seconds each hundred on a slow disk) and
// a run after a power loss writes them all again.
constexpr Workspace::Durability kDurability = Workspace::Durability::left_to_the_system;

// Extraction names are compared as Windows and macOS compare them by default, so that a folder
// copied there keeps every file.
std::string folded_case(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
// The extraction files one after another, their header lines numbered.
void write_numbered(const Session& session, const std::vector<std::string>& sources,
                    OutputFile& out) {
    long long number = 0;
    for (const std::string& source : sources) {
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
}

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

std::string extraction_file_stem(std::string_view gene_id, std::string_view file_name) {
    std::string gene = safe_name_part(gene_id), file = safe_name_part(file_name);
    const std::size_t fixed = kExtractionPrefix.size() + 1 + kExtractionEnding.size();
    const std::size_t tagged = tag_of("").size();
    if (fixed + gene.size() + file.size() > kLongestName) {
        if (fixed + tagged + file.size() <= kLongestName) {
            gene = shortened(gene, kLongestName - fixed - file.size());
        } else {
            gene = tag_of(gene);
            file = shortened(file, kLongestName - fixed - tagged);
        }
    }
    return std::string(kExtractionPrefix) + gene + "_" + file;
}

std::string ExtractionFiles::unused_name(std::string_view gene_id, std::string_view file_name) {
    const std::string stem = extraction_file_stem(gene_id, file_name);
    std::string name = stem + std::string(kExtractionEnding);
    for (int n = 2; taken_.count(folded_case(name)) != 0; ++n)
        name = stem + "~" + std::to_string(n) + std::string(kExtractionEnding);
    return name;
}

void ExtractionFiles::write_for(Session& session, const CleanDataFile& file,
                                const SliceTable& table,
                                const std::vector<GeneGroup>& linked_by_gene) {
    for (const GeneGroup& group : linked_by_gene) {
        const std::string& gene_id = table.genes[group.gene].gene_id;
        std::string name = unused_name(gene_id, file.name);
        taken_.insert(folded_case(name));
        names_.push_back(name);
        session.files().replace_whole(
            name,
            [&](OutputFile& out) {
                for (std::uint32_t e : group.entries) {
                    const HitRead& read = file.hits[e];
                    out.write(">");
                    out.write(gene_id);
                    out.write("<");
                    out.write(read.header);
                    out.line(file.name);
                    out.line(read.sequence);
                }
            },
            kDurability);
    }
}

void ExtractionFiles::write_merged(Session& session) const {
    const std::string name =
        std::string(kMergedPrefix) + compact_timestamp(session.now()) + std::string(kMergedEnding);
    session.files().replace_whole(
        name, [&](OutputFile& out) { write_numbered(session, names_, out); }, kDurability);
}

}  // namespace genestitch
