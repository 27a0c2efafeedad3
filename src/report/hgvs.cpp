/*
 * Turns the replacement of one stretch of a coding sequence into HGVS text for the DNA and the
 * protein, plus a class for its effect. describe_change first clamps the ends, then has
 * describe_protein fill the protein and effect and describe_dna supply the c. part. The DNA side
 * works on bases alone, trimming and shifting the change. The protein side translates the whole
 * gene before and after the change and compares the two up to their first stops. Its tests run
 * from special to general, so their order decides the class. No state is kept between calls.
 */
#include "report/hgvs.hpp"

#include <algorithm>

#include "results/translation.hpp"

namespace genestitch {

namespace {

// Proteins here are one-letter strings in which '_' is a stop, written "*" in HGVS; a letter
// outside the table becomes "Xaa".
std::string three_letter(char amino_acid) {
    switch (amino_acid) {
        case 'A':
            return "Ala";
        case 'R':
            return "Arg";
        case 'N':
            return "Asn";
        case 'D':
            return "Asp";
        case 'C':
            return "Cys";
        case 'Q':
            return "Gln";
        case 'E':
            return "Glu";
        case 'G':
            return "Gly";
        case 'H':
            return "His";
        case 'I':
            return "Ile";
        case 'L':
            return "Leu";
        case 'K':
            return "Lys";
        case 'M':
            return "Met";
        case 'F':
            return "Phe";
        case 'P':
            return "Pro";
        case 'S':
            return "Ser";
        case 'T':
            return "Thr";
        case 'W':
            return "Trp";
        case 'Y':
            return "Tyr";
        case 'V':
            return "Val";
        case '_':
            return "*";
        default:
            return "Xaa";
    }
}

std::string three_letters(std::string_view amino_acids) {
    std::string out;
    for (const char a : amino_acids) out += three_letter(a);
    return out;
}

// "Lys83": the residue and its 1-based position.
std::string residue(std::string_view protein, std::size_t at) {
    return three_letter(protein[at]) + std::to_string(at + 1);
}

std::string range(std::size_t first, std::size_t last) {  // 1-based, inclusive
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "_" + std::to_string(last);
}

// The protein up to and with its first stop.
std::string to_first_stop(std::string protein) {
    // The stop itself is kept, so a protein that ends in '_' is one that really met a stop, which
    // the comparisons below rely on.
    const std::size_t stop = protein.find('_');
    if (stop != std::string::npos) protein.resize(stop + 1);
    return protein;
}

// b and e are 0-based and half-open, so b + 1 to e is the 1-based inclusive range that gets
// printed. The inserted bases come by value because trimming and shifting rewrite them.
std::string describe_dna(std::string_view cds, std::size_t b, std::size_t e, std::string a) {
    // Trailing bases that did not change are no part of it, on every side but c.1's.
    while (e > b && !a.empty() && cds[e - 1] == a.back()) {
        --e;
        a.pop_back();
    }
    // This comes before the leading trim, so a change that begins at the first base keeps its
    // start at 1 and is written as del or delins, even when it replaces a single base.
    if (b == 0 && e > 0) return "c." + range(1, e) + (a.empty() ? "del" : "delins" + a);
    while (e > b && !a.empty() && cds[b] == a.front()) {
        ++b;
        a.erase(0, 1);
    }
    // Both sides trimmed away to nothing: the inserted bases equal the ones they replace.
    if (b == e && a.empty()) return "c.=";
    if (b == e) {
        while (b < cds.size() && a.front() == cds[b]) {  // the 3′ rule
            // Rotating the inserted text while moving right leaves the resulting sequence the
            // same. In ATGAAC, an A inserted at b = 3 moves past both A's to b = 5.
            a = a.substr(1) + cds[b];
            ++b;
        }
        const std::size_t n = a.size();
        // After the shift a duplicated stretch lies directly before b. In the ATGAAC example n = 1
        // and base 5 is A, so the result is c.5dup rather than an insertion.
        if (b >= n && cds.substr(b - n, n) == a) return "c." + range(b - n + 1, b) + "dup";
        if (b == 0) return "c.-1_1ins" + a;
        return "c." + std::to_string(b) + "_" + std::to_string(b + 1) + "ins" + a;
    }
    if (a.empty()) {
        while (e < cds.size() && cds[b] == cds[e]) {  // the 3′ rule
            // A deletion window can slide right while the base it gives up equals the base it
            // takes in. Deleting the first A of ATGAAC (b = 3, e = 4) slides once and gives
            // c.5del.
            ++b;
            ++e;
        }
        return "c." + range(b + 1, e) + "del";
    }
    // With one base replaced, e equals b + 1 and so is already the 1-based position.
    if (e - b == 1 && a.size() == 1) return "c." + std::to_string(e) + cds[b] + ">" + a;
    return "c." + range(b + 1, e) + "delins" + a;
}

// Expects begin <= end <= cds.size(), which describe_change ensures. It leaves the dna field
// unset.
ChangeNotation describe_protein(std::string_view cds, const CdsChange& change) {
    const std::string mutant = std::string(cds.substr(0, change.begin)) + change.inserted +
                               std::string(cds.substr(std::min(change.end, cds.size())));
    const std::string reference_protein = to_first_stop(translate_gene_to_amino_acid(cds));
    // The untruncated translation is kept as well, for finding the next stop after a lost stop or
    // a frameshift.
    const std::string whole_mutant_protein = translate_gene_to_amino_acid(mutant);
    const std::string mutant_protein = to_first_stop(whole_mutant_protein);
    ChangeNotation out;
    // Tested before everything else: without its first Met the protein's start is unknown, so
    // comparing residues would mean nothing.
    if (change.begin < 3 && !mutant_protein.starts_with('M')) {
        out.protein = "p.(Met1?)";
        out.effect = ProteinEffect::start_lost;
        return out;
    }
    // Compared up to the first stop, so a change behind that stop counts as synonymous too.
    if (reference_protein == mutant_protein) {
        out.protein = "p.(=)";
        out.effect = ProteinEffect::synonymous;
        return out;
    }
    std::size_t i = 0;
    while (i < reference_protein.size() && i < mutant_protein.size() &&
           reference_protein[i] == mutant_protein[i])
        ++i;
    // Reached when the mutant continues past a reference that has no stop; the last reference
    // residue then stands for the change.
    if (i >= reference_protein.size()) i = reference_protein.size() - 1;
    // The frame is kept when the inserted and removed lengths leave the same remainder by 3, for
    // example 4 bases in place of 1.
    const bool in_frame = change.inserted.size() % 3 == (change.end - change.begin) % 3;
    // Tested before the frame, so a frameshift that first alters the stop is also a stop loss.
    // Reference MK_ against mutant MKQAA_ gives i = 2 and the next stop at 5, hence
    // p.(*3Glnext*3); "?" means no further stop is found.
    if (reference_protein[i] == '_') {  // the stop itself changed
        const std::size_t next = whole_mutant_protein.find('_', i);
        out.protein = "p.(*" + std::to_string(i + 1) + three_letter(mutant_protein[i]) + "ext*" +
                      (next == std::string::npos ? "?" : std::to_string(next - i)) + ")";
        out.effect = ProteinEffect::stop_lost;
        return out;
    }
    const bool stop_at_change = i < mutant_protein.size() && mutant_protein[i] == '_';
    if (!in_frame && stop_at_change) {
        out.protein = "p.(" + residue(reference_protein, i) + "*)";
        out.effect = ProteinEffect::stop_gained;
        return out;
    }
    if (!in_frame) {
        // The first changed residue counts as 1: with i = 4 and the stop at index 9 the text is
        // residue 5 followed by fs*6.
        const std::size_t stop = whole_mutant_protein.find('_', i);
        out.protein = "p.(" + residue(reference_protein, i) + three_letter(mutant_protein[i]) +
                      "fs*" + (stop == std::string::npos ? "?" : std::to_string(stop - i + 1)) +
                      ")";
        out.effect = ProteinEffect::frameshift;
        return out;
    }
    // In frame the stop moves by the residues gained or lost; coming sooner, it is a new one.
    const auto residues_gained = (static_cast<long long>(change.inserted.size()) -
                                  static_cast<long long>(change.end - change.begin)) /
                                 3;
    // Lengths include the stop. A reference of 100 with one residue replaced should stay 100; a
    // mutant of 40 has met a stop sooner. If residue 40 is the first difference, it is written as
    // that residue and "*", otherwise as a delins running up to the new stop.
    const bool earlier_stop =
        mutant_protein.ends_with('_') &&
        static_cast<long long>(mutant_protein.size()) <
            static_cast<long long>(reference_protein.size()) + residues_gained;
    if (earlier_stop) {
        const std::size_t last = mutant_protein.size() - 1;
        out.protein =
            "p.(" +
            (last == i ? residue(reference_protein, i) + "*"
                       : residue(reference_protein, i) + "_" + residue(reference_protein, last) +
                             "delins" + three_letters(std::string_view(mutant_protein).substr(i))) +
            ")";
        out.effect = ProteinEffect::stop_gained;
        return out;
    }
    // In frame: what lies between the common start and the common end, the end not overlapping.
    std::size_t j = 0;
    // The bound on j + i keeps a repeated residue from being counted in both the common start and
    // the common end. For MKKL_ against MKL_, i = 2 and j stops at 2, leaving one K removed and
    // nothing added: p.(Lys3del).
    while (j + i < reference_protein.size() && j + i < mutant_protein.size() &&
           reference_protein[reference_protein.size() - 1 - j] ==
               mutant_protein[mutant_protein.size() - 1 - j])
        ++j;
    const std::string_view removed =
        std::string_view(reference_protein).substr(i, reference_protein.size() - j - i);
    const std::string_view added =
        std::string_view(mutant_protein).substr(i, mutant_protein.size() - j - i);
    if (removed.size() == 1 && added.size() == 1) {
        out.protein = "p.(" + residue(reference_protein, i) + three_letter(added[0]) + ")";
        out.effect = added[0] == '_' ? ProteinEffect::stop_gained : ProteinEffect::missense;
    } else if (removed.empty() && i >= added.size() &&
               std::string_view(reference_protein).substr(i - added.size(), added.size()) ==
                   added) {
        // The added residues repeat those just before i. MKL_ turned into MKKL_ has i = 2 and K
        // added, so first = 1 and the text is p.(Lys2dup).
        const std::size_t first = i - added.size();
        out.protein = "p.(" +
                      (added.size() == 1 ? residue(reference_protein, first)
                                         : residue(reference_protein, first) + "_" +
                                               residue(reference_protein, i - 1)) +
                      "dup)";
        out.effect = ProteinEffect::inframe_insertion;
    } else if (removed.empty()) {
        out.protein = "p.(" + residue(reference_protein, i - 1) + "_" +
                      residue(reference_protein, i) + "ins" + three_letters(added) + ")";
        out.effect = ProteinEffect::inframe_insertion;
    } else {
        const std::string span = removed.size() == 1
                                     ? residue(reference_protein, i)
                                     : residue(reference_protein, i) + "_" +
                                           residue(reference_protein, i + removed.size() - 1);
        out.protein =
            "p.(" + span + (added.empty() ? "del" : "delins" + three_letters(added)) + ")";
        out.effect =
            added.empty() ? ProteinEffect::inframe_deletion : ProteinEffect::inframe_delins;
    }
    // A stop among the added residues outweighs the in-frame class chosen above; the notation
    // stays as built.
    if (added.find('_') != std::string_view::npos) out.effect = ProteinEffect::stop_gained;
    return out;
}

}  // namespace

ChangeNotation describe_change(std::string_view cds, const CdsChange& change) {
    // The end is clamped first and the beginning against it, so the substr calls cannot start past
    // the sequence and no range is reversed.
    const std::size_t end = std::min(change.end, cds.size());
    const std::size_t begin = std::min(change.begin, end);
    ChangeNotation out = describe_protein(cds, {begin, end, change.inserted});
    out.dna = describe_dna(cds, begin, end, change.inserted);
    return out;
}

std::string_view effect_label(ProteinEffect effect) {
    switch (effect) {
        case ProteinEffect::none:
            return "";
        case ProteinEffect::synonymous:
            return "同义 synonymous";
        case ProteinEffect::missense:
            return "错义 missense";
        case ProteinEffect::stop_gained:
            return "提前终止 stop gained";
        case ProteinEffect::stop_lost:
            return "终止密码子丢失 stop lost";
        case ProteinEffect::start_lost:
            return "起始密码子丢失 start lost";
        case ProteinEffect::frameshift:
            return "移码 frameshift";
        case ProteinEffect::inframe_deletion:
            return "框内缺失 in-frame deletion";
        case ProteinEffect::inframe_insertion:
            return "框内插入 in-frame insertion";
        case ProteinEffect::inframe_delins:
            return "框内替换 in-frame delins";
    }
    // Reached for a value outside the enumerators; the switch has no default.
    return "";
}

}  // namespace genestitch
