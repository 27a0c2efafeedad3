/*
 * Writes a replacement on a coding sequence as HGVS-style DNA and protein notation, with the kind
 * of effect on the protein. describe_change first clamps the region to the CDS, which the indexing
 * further down relies on. describe_protein then translates both sequences and tests the special
 * cases in a fixed order, leaving in_frame_change what remains. describe_dna works on the bases
 * alone, and its text is added last.
 */
#include "evidence/hgvs.hpp"

#include <algorithm>

#include "reference/translation.hpp"

namespace genestitch {

namespace {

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
        // The translation marks a stop codon with '_'; the notation writes it as '*'.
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

// range(4, 4) gives "4" and range(4, 6) gives "4_6".
std::string range(std::size_t first, std::size_t last) {  // 1-based, inclusive
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "_" + std::to_string(last);
}

// The protein up to and with its first stop.
std::string to_first_stop(std::string protein) {
    // A protein without a stop stays whole, so a missing '_' at the end tells later steps that
    // translation ran off the sequence.
    const std::size_t stop = protein.find('_');
    if (stop != std::string::npos) protein.resize(stop + 1);
    return protein;
}

// Takes the region as 0-based with its end exclusive and writes 1-based positions. In ATGAAACCC,
// replacing 3-6 by AGA first loses the equal last A, then the equal first A; G for the base at
// index 4 remains, giving "c.5A>G".
std::string describe_dna(std::string_view cds, std::size_t b, std::size_t e, std::string a) {
    // Trailing bases that did not change are no part of it, on every side but c.1's.
    while (e > b && !a.empty() && cds[e - 1] == a.back()) {
        --e;
        a.pop_back();
    }
    // A change from the first base on is written from c.1 without trimming its front: ATC for the
    // first three bases of ATGAAA gives "c.1_3delinsATC".
    if (b == 0 && e > 0) return "c." + range(1, e) + (a.empty() ? "del" : "delins" + a);
    while (e > b && !a.empty() && cds[b] == a.front()) {
        ++b;
        a.erase(0, 1);
    }
    if (b == e && a.empty()) return "c.=";
    // An insertion is moved right while its first base equals the next reference base. Rotating
    // the text at each step keeps the resulting sequence the same: CA put in at 3 of ATGCACACT
    // ends at 8 as AC.
    if (b == e) {
        while (b < cds.size() && a.front() == cds[b]) {  // the 3′ rule
            a = a.substr(1) + cds[b];
            ++b;
        }
        const std::size_t n = a.size();
        // The inserted text repeats the bases just before it, so it is a duplication and the
        // existing copy is named: "c.7_8dup" in the example above. This works only after the
        // shift, which brings the insertion to the end of a repeat.
        if (b >= n && cds.substr(b - n, n) == a) return "c." + range(b - n + 1, b) + "dup";
        if (b == 0) return "c.-1_1ins" + a;
        // b counts the bases before the insertion, so it is also the 1-based position of the left
        // neighbour.
        return "c." + std::to_string(b) + "_" + std::to_string(b + 1) + "ins" + a;
    }
    // Sliding a deletion one base right leaves the same sequence if the base given back equals the
    // one taken: removing index 3 of ATGAAAC moves to index 5 and reads "c.6del".
    if (a.empty()) {
        while (e < cds.size() && cds[b] == cds[e]) {  // the 3′ rule
            ++b;
            ++e;
        }
        return "c." + range(b + 1, e) + "del";
    }
    if (e - b == 1 && a.size() == 1) return "c." + std::to_string(e) + cds[b] + ">" + a;
    return "c." + range(b + 1, e) + "delins" + a;
}

// The reference protein and the mutant's, each to its first stop, and where they part.
struct ProteinPair {
    // Ends with '_' if the translation met a stop; the same holds for `mutant`.
    std::string reference;
    std::string mutant;
    std::string whole_mutant;  // past its first stop: how far a later stop lies
    // Always a valid index into `reference` unless that is empty; it may equal mutant.size() where
    // the mutant is a shorter beginning of the reference.
    std::size_t first_change = 0;
    bool in_frame = true;
    long long residues_gained = 0;  // in frame: residues inserted less residues deleted
};

ProteinPair translate_both(std::string_view cds, const CdsChange& change, const GeneticCode& code) {
    ProteinPair p;
    const std::string mutant = std::string(cds.substr(0, change.begin)) + change.inserted +
                               std::string(cds.substr(std::min(change.end, cds.size())));
    p.reference = to_first_stop(translate_gene_to_amino_acid(cds, code));
    p.whole_mutant = translate_gene_to_amino_acid(mutant, code);
    p.mutant = to_first_stop(p.whole_mutant);
    std::size_t& i = p.first_change;
    while (i < p.reference.size() && i < p.mutant.size() && p.reference[i] == p.mutant[i]) ++i;
    // A mutant that only runs on past the reference changed the reference's last residue.
    if (i >= p.reference.size() && i > 0) i = p.reference.size() - 1;
    const std::size_t removed = change.end - change.begin;
    // Equal remainders mean that the codons behind the change are read as before: 2 bases replaced
    // by 5 stay in frame and gain one residue.
    p.in_frame = change.inserted.size() % 3 == removed % 3;
    // Signed, because a deletion gives a negative number: 6 bases removed and none put in is -2.
    // It has a meaning only in frame, where alone it is read.
    p.residues_gained =
        (static_cast<long long>(change.inserted.size()) - static_cast<long long>(removed)) / 3;
    return p;
}

// The DNA text stays empty here, for describe_change to fill in.
ChangeNotation protein_notation(std::string text, ProteinEffect effect) {
    return {"", "p.(" + std::move(text) + ")", effect};
}

std::string after_or_unknown(std::size_t position) {
    return position == std::string::npos ? "?" : std::to_string(position);
}

// The stop codon itself changed: the protein runs on to the next stop, if there is one.
ChangeNotation stop_lost(const ProteinPair& p) {
    const std::size_t i = p.first_change;
    // For reference MK_ and mutant MKQAA_ the first change is index 2 and the next stop index 5,
    // giving "p.(*3Glnext*3)". Without a later stop npos is passed on unchanged and becomes "?".
    const std::size_t next = p.whole_mutant.find('_', i);
    std::string text = "*";
    text += std::to_string(i + 1) + three_letter(p.mutant[i]) + "ext*" +
            after_or_unknown(next == std::string::npos ? next : next - i);
    return protein_notation(std::move(text), ProteinEffect::stop_lost);
}

// Out of frame: a stop at the first changed residue, or a new reading frame to its next stop.
ChangeNotation frameshift(const ProteinPair& p) {
    const std::size_t i = p.first_change;
    if (i < p.mutant.size() && p.mutant[i] == '_')
        return protein_notation(residue(p.reference, i) + "*", ProteinEffect::stop_gained);
    // The count takes the changed residue as 1: reference MKLS_ and mutant MKCA_ part at index 2
    // with the stop at 4, so the text is "p.(Leu3Cysfs*3)".
    const std::size_t stop = p.whole_mutant.find('_', i);
    return protein_notation(residue(p.reference, i) + three_letter(p.mutant[i]) + "fs*" +
                                after_or_unknown(stop == std::string::npos ? stop : stop - i + 1),
                            ProteinEffect::frameshift);
}

// In frame the stop moves by the residues gained or lost; coming sooner, it is a new one.
bool stop_comes_sooner(const ProteinPair& p) {
    // With a reference length of 100 and two residues lost, a mutant length of 98 just has its old
    // stop moved, while 60 means a new one. A mutant without a stop never counts.
    return p.mutant.ends_with('_') &&
           static_cast<long long>(p.mutant.size()) <
               static_cast<long long>(p.reference.size()) + p.residues_gained;
}

// The replaced stretch runs from the first change to the new stop: reference MKLSA_ and mutant MC_
// give "p.(Lys2_Leu3delinsCys*)". If the stop is itself the first change, a single position is
// enough.
ChangeNotation earlier_stop(const ProteinPair& p) {
    const std::size_t i = p.first_change;
    const std::size_t last = p.mutant.size() - 1;
    const std::string text = last == i ? residue(p.reference, i) + "*"
                                       : residue(p.reference, i) + "_" +
                                             residue(p.reference, last) + "delins" +
                                             three_letters(std::string_view(p.mutant).substr(i));
    return protein_notation(text, ProteinEffect::stop_gained);
}

// A stop among the residues put in makes any in-frame change a stop gained.
ProteinEffect in_frame_effect(std::string_view removed, std::string_view added) {
    // Must come first, or one residue turned into a stop would pass for a missense change.
    if (added.find('_') != std::string_view::npos) return ProteinEffect::stop_gained;
    if (removed.size() == 1 && added.size() == 1) return ProteinEffect::missense;
    if (removed.empty()) return ProteinEffect::inframe_insertion;
    if (added.empty()) return ProteinEffect::inframe_deletion;
    return ProteinEffect::inframe_delins;
}

// In frame: what lies between the common start and the common end, the end not overlapping.
ChangeNotation in_frame_change(const ProteinPair& p) {
    const std::string_view reference = p.reference, mutant = p.mutant;
    const std::size_t i = p.first_change;
    std::size_t j = 0;
    // Bounding j + i keeps the common end from reaching back into the common start. For MKKL_
    // against MKL_, i is 2 and j stops at 2, so one K is removed and the text is "p.(Lys3del)";
    // unbounded, the mutant's K would be counted on both sides.
    while (j + i < reference.size() && j + i < mutant.size() &&
           reference[reference.size() - 1 - j] == mutant[mutant.size() - 1 - j])
        ++j;
    const std::string_view removed = reference.substr(i, reference.size() - j - i);
    const std::string_view added = mutant.substr(i, mutant.size() - j - i);
    const ProteinEffect effect = in_frame_effect(removed, added);
    if (removed.size() == 1 && added.size() == 1)
        return protein_notation(residue(reference, i) + three_letter(added[0]), effect);
    // The common start is taken as far as it goes, so a repeated stretch lies directly before i:
    // MKL_ against MKKL_ adds K at 2, equal to residue 2, which gives "p.(Lys2dup)".
    if (removed.empty() && i >= added.size() &&
        reference.substr(i - added.size(), added.size()) == added) {
        const std::size_t first = i - added.size();
        return protein_notation(
            (added.size() == 1 ? residue(reference, first)
                               : residue(reference, first) + "_" + residue(reference, i - 1)) +
                "dup",
            effect);
    }
    // An insertion before the first residue or after the last has no two residues to name.
    if (removed.empty() && (i == 0 || i >= reference.size())) return {"", "p.?", effect};
    if (removed.empty())
        return protein_notation(
            residue(reference, i - 1) + "_" + residue(reference, i) + "ins" + three_letters(added),
            effect);
    // Here at least one residue is removed, so i + removed.size() - 1 is the last of them.
    const std::string span = removed.size() == 1 ? residue(reference, i)
                                                 : residue(reference, i) + "_" +
                                                       residue(reference, i + removed.size() - 1);
    return protein_notation(span + (added.empty() ? "del" : "delins" + three_letters(added)),
                            effect);
}

ChangeNotation describe_protein(std::string_view cds, const CdsChange& change,
                                const GeneticCode& code) {
    // The order of the tests below matters: the helpers index at first_change without asking
    // whether there is a change or a reference at all.
    const ProteinPair p = translate_both(cds, change, code);
    // An empty mutant protein has no M either, so it counts as a lost start if the change touches
    // the first codon.
    if (change.begin < 3 && !p.mutant.starts_with('M'))
        return {"", "p.(Met1?)", ProteinEffect::start_lost};
    // Both proteins end at their first stop, so a change behind it counts as synonymous. Two empty
    // proteins are caught here as well.
    if (p.reference == p.mutant) return {"", "p.(=)", ProteinEffect::synonymous};
    // No reference protein (a CDS shorter than a codon): nothing to compare with.
    if (p.reference.empty()) return {"", "p.?", ProteinEffect::none};
    // Tested before the reading frame: once the stop itself is the first difference, the change is
    // a lost stop in or out of frame.
    if (p.reference[p.first_change] == '_') return stop_lost(p);
    if (!p.in_frame) return frameshift(p);
    if (stop_comes_sooner(p)) return earlier_stop(p);
    return in_frame_change(p);
}

}  // namespace

ChangeNotation describe_change(std::string_view cds, const CdsChange& change,
                               const GeneticCode& code) {
    // The end is clamped first and the begin then to the end, so begin <= end <= cds.size() holds
    // from here on. Without it, end - begin could wrap round and substr could throw.
    const std::size_t end = std::min(change.end, cds.size());
    const std::size_t begin = std::min(change.begin, end);
    ChangeNotation out = describe_protein(cds, {begin, end, change.inserted}, code);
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
    // Reached only by a value that is none of the enumerators.
    return "";
}

}  // namespace genestitch
