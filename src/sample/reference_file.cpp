/*
 * Builds the FASTA text of the contigs and its faidx index in memory and writes each whole; the
 * index is calculated from the same line width instead of read back from the text, so the two
 * builders must change together.
 */
#include "sample/reference_file.hpp"

#include <algorithm>

namespace genestitch {

namespace {

// The line width samtools faidx writes and most references have.
constexpr std::size_t kLineBases = 60;

}  // namespace

std::string reference_text(const std::vector<AlignmentContig>& contigs) {
    std::string out;
    for (const AlignmentContig& c : contigs) {
        out += '>';
        out += c.name;
        out += '\n';
        for (std::size_t at = 0; at < c.sequence.size(); at += kLineBases) {
            out += c.sequence.substr(at, kLineBases);
            out += '\n';
        }
    }
    return out;
}

std::string reference_index_text(const std::vector<AlignmentContig>& contigs) {
    std::string out;
    std::size_t offset = 0;
    for (const AlignmentContig& c : contigs) {
        // Steps over the '>', the name and its line end, so that the offset written below is that
        // of the contig's first base.
        offset += 1 + c.name.size() + 1;
        // A gene of one line has its own length as its line's, as samtools writes it.
        const std::size_t line = std::min(kLineBases, c.sequence.size());
        out += c.name + '\t' + std::to_string(c.sequence.size()) + '\t' + std::to_string(offset) +
               '\t' + std::to_string(line) + '\t' + std::to_string(line + 1) + '\n';
        // Adds the bases and one line end per started line: 130 bases take 130 + 3 bytes. An empty
        // sequence adds nothing, as reference_text writes no line for it.
        offset += c.sequence.size() + (c.sequence.size() + kLineBases - 1) / kLineBases;
    }
    return out;
}

void write_reference_file(const Workspace& files, const std::vector<AlignmentContig>& contigs) {
    files.replace_whole(kReferenceFileName,
                        [&](OutputFile& out) { out.write_bytes(reference_text(contigs)); });
    files.replace_whole(kReferenceIndexName,
                        [&](OutputFile& out) { out.write_bytes(reference_index_text(contigs)); });
}

}  // namespace genestitch
