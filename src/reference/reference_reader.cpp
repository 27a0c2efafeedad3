/*
 * Reads reference genes from FASTA text and warns about whatever looks unusual in them.
 * read_reference gathers lines into one record at a time and hands each finished record to
 * ReferenceBuilder, which skips, stores or replaces it. Once the input ends, the genes are moved
 * out of the builder, checked as a whole and summarised. Messages go through the one Session that
 * all these steps share.
 */
#include "reference/reference_reader.hpp"

#include <unordered_map>

#include "io/line_reader.hpp"
#include "reference/notation.hpp"
#include "reference/nucleotides.hpp"
#include "text/list_text.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

class ReferenceBuilder {
  public:
    explicit ReferenceBuilder(Session& session) : session_(session) {}

    void close_record(const std::string& id, std::string&& sequence) {
        // Both rejections come before the index is touched, so a repeated ID with an empty
        // sequence leaves the earlier gene as it was.
        if (sequence.empty()) {
            session_.report("\n请注意\"" + id + "\"基因序列为空，将跳过！",
                            " 请注意" + id + "基因序列为空，将跳过！");
            session_.prompt(kContinuePrompt);
            return;
        }
        if (holds_reserved_character(id)) {
            session_.report("\n请注意\"" + id + "\"基因ID含有保留字符（<、@、《、》），将跳过！",
                            " 请注意" + id + "基因ID含有保留字符（<、@、《、》），将跳过！");
            return;
        }
        // The index holds positions in genes_, which stay right as it grows. A repeated ID
        // overwrites the sequence in place, so g1, g2, g1 gives g1 with its later sequence, then
        // g2.
        auto [it, inserted] = index_.try_emplace(id, genes_.size());
        if (inserted) {
            genes_.push_back({id, std::move(sequence)});
        } else {
            genes_[it->second].sequence = std::move(sequence);
            session_.report("\n重复基因ID：" + id, " 重复基因ID：" + id);
        }
        report_special_characters(genes_[it->second]);
    }

    // Must be the last call on the builder, as index_ still refers to the genes moved out.
    ReferenceGenes take() { return std::move(genes_); }

  private:
    void report_special_characters(const Gene& gene) {
        const std::string_view seq = gene.sequence;
        std::size_t pos = 0;
        while (pos < seq.size()) {
            const std::size_t start = pos;
            // Nearly every character is an ASCII nucleotide letter: those need no decoding.
            const auto byte = static_cast<unsigned char>(seq[pos]);
            if (byte < 0x80 && is_nucleotide_letter(byte)) {
                ++pos;
                continue;
            }
            // next() moves `pos` past the character, so `start` is kept to cut out its bytes for
            // the message. N and U are reported too, once for each time they occur.
            if (is_nucleotide_letter(utf8::next(seq, pos))) continue;
            const std::string character(seq.substr(start, pos - start));
            session_.report("\n请注意！参考基因" + gene.id + "中存在特殊字符：" + character,
                            " 请注意！参考基因" + gene.id + "中存在特殊字符：" + character);
        }
    }

    Session& session_;
    ReferenceGenes genes_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Only warns and changes no gene. One loop per check groups the messages by kind instead of by
// gene.
void check_genes(Session& session, const ReferenceGenes& genes) {
    for (const Gene& gene : genes)
        if (utf8::length(gene.sequence) % 3 != 0)
            session.say("请注意！" + gene.id + "基因长度不是3的倍数！");
    for (const Gene& gene : genes) {
        // A sequence shorter than three bytes gives a shorter view, which simply fails the
        // comparison. Mixed case such as "Atg" is warned about too.
        const std::string_view start = std::string_view(gene.sequence).substr(0, 3);
        if (start != "ATG" && start != "atg")
            session.say("请注意！" + gene.id + "基因序列不是以ATG开头！");
    }
    for (const Gene& gene : genes) {
        bool stop = false;
        for (std::string_view codon : {"TAA", "TAG", "TGA", "taa", "tag", "tga"})
            stop = stop || gene.sequence.ends_with(codon);
        if (!stop) session.say("请注意！" + gene.id + "基因序列不以终止子结束！");
    }
}

void report_summary(Session& session, const ReferenceGenes& genes) {
    std::vector<std::string> ids;
    for (const Gene& gene : genes) ids.push_back(gene.id);
    const std::string count = std::to_string(genes.size());
    const std::string list = list_text(ids);
    session.report("\n共读取了" + count + "条参考基因序列! " + list,
                   " 共读取了" + count + "条参考基因序列!" + list);
}

}  // namespace

ReferenceGenes read_reference(Session& session, std::unique_ptr<ByteSource> input) {
    // Copied before `input` is moved into the line reader, since later messages still need the
    // name.
    const std::string name = input->name();
    LineReader lines(std::move(input));
    ReferenceBuilder builder(session);
    std::string id;
    std::string sequence;
    std::string_view raw;
    for (;;) {
        const auto result = lines.next(raw);
        if (result == LineReader::Result::end) break;
        if (result == LineReader::Result::bad_encoding) session.stop_not_utf8(name);
        if (result == LineReader::Result::damaged) session.stop_damaged_input(name);
        const std::string_view line = utf8::strip(raw);
        if (line.empty()) continue;
        // A '>' anywhere makes the line a header. The ID runs from there to the next '>' or the
        // line's end, spaces included: ">g1 x>y" gives "g1 x".
        const std::size_t first = line.find('>');
        if (first != std::string_view::npos) {
            if (!id.empty()) builder.close_record(id, std::move(sequence));
            const std::string_view rest = line.substr(first + 1);
            id.assign(rest.substr(0, rest.find('>')));
            // close_record moves the sequence out only when it keeps the gene; clearing gives the
            // next record an empty start either way.
            sequence.clear();
        } else if (!id.empty()) {
            // Sequence lines are joined without a separator, so a gene may be wrapped over many
            // lines. After a header with an empty ID, as before the first header, a sequence line
            // is a format error instead.
            sequence.append(line);
        } else {
            session.stop("\n请注意\"" + name + "\"文件不符合\u200cFASTA格式，请修改！",
                         " 请注意" + name + "文件不符合\u200cFASTA格式，请修改！");
        }
    }
    // No header follows the last record, so it is closed here.
    if (!id.empty()) builder.close_record(id, std::move(sequence));

    ReferenceGenes genes = builder.take();
    // Also reached when the file held records but each of them was skipped.
    if (genes.empty())
        session.stop("\n请注意，无法从\"" + name + "\"文件读取到参考基因序列，请检查！",
                     " 请注意，无法从" + name + "文件读取到参考基因序列，请检查！");
    check_genes(session, genes);
    report_summary(session, genes);
    return genes;
}

}  // namespace genestitch
