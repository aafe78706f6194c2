/*
 * Checks a JPEG byte buffer by walking its marker segments in order the way libjpeg reads them,
 * without decoding any pixels. CheckJpegStructure builds a Walk over the bytes and calls Run,
 * which hands each segment to a parser. The parsers record what later segments are checked
 * against: the frame's components and sampling, which quantisation and Huffman tables are defined,
 * how many scans were seen and how many block passes they add up to. Scan data is skipped by
 * searching for the next marker that is not stuffed. At end-of-image, each component must have had
 * a DC scan, and a progressive picture must fit the coefficient memory limit.
 */
#include "platform/image/jpeg_structure.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

// Per-component arrays are indexed by the component's position in the frame header. Frame refuses
// more than 10 components, so these arrays never overflow.
struct Walk {
    const std::uint8_t* d;
    std::size_t n;
    std::string* reason;
    bool progressive = false;
    int components = 0;
    int componentIds[10] = {};
    int quantTables[10] = {};  // each frame component's quantisation table
    int blocks[10] = {};       // each frame component's blocks in a whole MCU
    int sampleH[10] = {};      // each frame component's sampling factors
    int sampleV[10] = {};
    long long width = 0;
    long long height = 0;
    int scans = 0;
    long long blockPasses = 0;   // blocks the decoder passes over, summed over the scans so far
    bool dcScanned[10] = {};     // each frame component's DC coefficients have been sent
    long long scanDcBlocks = 0;  // blocks of the scan under way that each need a DC code
    bool quantDefined[4] = {};
    bool arithmetic = false;
    // Per class (DC, AC) and number: 0 undefined, 1 usable, -1 a table libjpeg refuses to use.
    int huffTables[2][4] = {};

    // Always returns false, so a parser can end with `return Fail(...)`. `reason` must not be
    // null; CheckJpegStructure passes it on unchecked.
    bool Fail(const char* why) {
        *reason = std::string("JPEG: ") + why;
        return false;
    }
    int Byte(std::size_t i) const { return d[i]; }
    // Big-endian 16-bit read; callers check the bounds before calling it.
    int Word(std::size_t i) const { return (d[i] << 8) | d[i + 1]; }

    // `at` is the position of the segment's length field, so height is read at at+3, width at at+5
    // and the component count at at+7. The length must be exactly 8 plus 3 per component; three
    // components give 17.
    bool Frame(std::size_t at, std::size_t length, int marker) {
        if (components != 0) return Fail("two frame headers");
        if (length < 8) return Fail("bad frame header length");
        components = Byte(at + 7);
        if (components < 1 || components > 10 || length != 8 + 3 * static_cast<std::size_t>(components)) {
            return Fail("bad frame header");
        }
        // Only 0xC2 and 0xCA are progressive; frame markers from 0xC9 up are arithmetic-coded.
        progressive = marker == 0xC2 || marker == 0xCA;
        arithmetic = marker >= 0xC9;
        height = Word(at + 3);
        width = Word(at + 5);
        for (int c = 0; c < components; ++c) {
            componentIds[c] = Byte(at + 8 + 3 * c);
            quantTables[c] = Byte(at + 10 + 3 * c);
            sampleH[c] = Byte(at + 9 + 3 * c) >> 4;
            sampleV[c] = Byte(at + 9 + 3 * c) & 0x0F;
            // The component's blocks in one MCU; sampling 2x2 gives 4.
            blocks[c] = sampleH[c] * sampleV[c];
            if (sampleH[c] < 1 || sampleH[c] > 4 || sampleV[c] < 1 || sampleV[c] > 4)
                return Fail("bad sampling factors");
            if (quantTables[c] > 3) return Fail("bad quantisation table number");
        }
        return true;
    }

    // The blocks a scan of these components covers: a scan of one component covers its own
    // blocks, an interleaved scan whole MCUs.
    long long ScanBlocks(const bool* inScan) const {
        // Example: a 100x100 picture with luma 2x2 and chroma 1x1 gives maxH = maxV = 2. A chroma
        // scan on its own covers ceil(50/8)^2 = 49 blocks. A luma scan on its own covers
        // ceil(100/8)^2 = 169. In an interleaved scan, luma counts 49 MCUs times 4 = 196 blocks.
        int maxH = 1;
        int maxV = 1;
        for (int c = 0; c < components; ++c) {
            maxH = std::max(maxH, sampleH[c]);
            maxV = std::max(maxV, sampleV[c]);
        }
        long long total = 0;
        int count = 0;
        for (int c = 0; c < components; ++c) count += inScan[c];
        for (int c = 0; c < components; ++c) {
            if (!inScan[c]) continue;
            if (count == 1) {
                long long w = (width * sampleH[c] + maxH - 1) / maxH;
                long long h = (height * sampleV[c] + maxV - 1) / maxV;
                total += ((w + 7) / 8) * ((h + 7) / 8);
            } else {
                total += ((width + 8 * maxH - 1) / (8 * maxH)) * ((height + 8 * maxV - 1) / (8 * maxV)) * blocks[c];
            }
        }
        return total;
    }

    bool HuffmanTables(std::size_t at, std::size_t length) {
        // Each table is an index byte, 16 code-length counts, then its symbols; one segment can
        // hold several tables.
        std::size_t i = at + 2;
        std::size_t end = at + length;
        while (i < end) {
            if (end - i < 17) return Fail("Bogus Huffman table definition");
            int index = Byte(i);
            int tableClass = index >> 4;
            int id = index & 0x0F;
            if (tableClass > 1 || id > 3) return Fail("bad Huffman table index");
            std::size_t count = 0;
            // The codes of each length must leave the all-ones code of that length free.
            long code = 0;
            bool usable = true;
            for (int k = 1; k <= 16; ++k) {
                count += Byte(i + k);
                code = (code << 1) + Byte(i + k);
                // Two codes of length 1 make code reach 2, so the table is marked unusable. Only a
                // scan that uses the table fails on it.
                if (code >= (1L << k)) usable = false;
            }
            if (count > 256 || count > end - i - 17) return Fail("Bogus Huffman table definition");
            for (std::size_t k = 0; k < count && tableClass == 0; ++k) {
                // DC symbols above 15 make the table one libjpeg refuses.
                if (Byte(i + 17 + k) > 15) usable = false;
            }
            huffTables[tableClass][id] = usable ? 1 : -1;
            i += 17 + count;
        }
        return true;
    }

    bool QuantTables(std::size_t at, std::size_t length) {
        std::size_t i = at + 2;
        std::size_t end = at + length;
        while (i < end) {
            int index = Byte(i);
            if ((index & 0x0F) > 3) return Fail("bad quantisation table number");
            // A nonzero high nibble means 16-bit entries: 128 bytes instead of 64.
            std::size_t size = (index >> 4) != 0 ? 128 : 64;
            if (end - i < 1 + size) return Fail("bad quantisation table length");
            quantDefined[index & 0x0F] = true;
            i += 1 + size;
        }
        return true;
    }

    bool ArithmeticConditioning(std::size_t at, std::size_t length) {
        if (length % 2 != 0) return Fail("bad arithmetic conditioning length");
        for (std::size_t i = at + 2; i + 1 < at + length; i += 2) {
            int index = Byte(i);
            int value = Byte(i + 1);
            if (index >= 32) return Fail("bad arithmetic conditioning table");
            // Index below 16 is a DC entry, whose low nibble may not exceed its high nibble. 16
            // and up is an AC entry, whose value must be in 1..63.
            bool bad = index >= 16 ? value < 1 || value > 63 : (value & 0x0F) > (value >> 4);
            if (bad) return Fail("bad arithmetic conditioning value");
        }
        return true;
    }

    bool ScanHeader(std::size_t at, std::size_t length) {
        if (components == 0) return Fail("scan before the frame header");
        if (length < 3) return Fail("bad scan header length");
        int count = Byte(at + 2);
        // The segment holds the count, then an (id, tables) pair per component, then Ss, Se and
        // Ah/Al. Three components need length 12.
        if (count < 1 || count > 4 || length != 6 + 2 * static_cast<std::size_t>(count)) {
            return Fail("bad scan header");
        }
        std::size_t p = at + 3 + 2 * static_cast<std::size_t>(count);
        int ss = Byte(p);
        int se = Byte(p + 1);
        int ah = Byte(p + 2) >> 4;
        int al = Byte(p + 2) & 0x0F;
        // The Huffman tables the scan decodes with.
        bool usesDc = !arithmetic && (!progressive || (ss == 0 && ah == 0));
        bool usesAc = !arithmetic && (!progressive || ss != 0);
        bool seen[10] = {};
        int mcuBlocks = 0;
        for (int k = 0; k < count; ++k) {
            int id = Byte(at + 3 + 2 * k);
            int c = 0;
            while (c < components && componentIds[c] != id) ++c;
            // Maps the scan's component id to its frame position; a component named twice in one
            // scan is refused.
            if (c == components || seen[c]) return Fail("bad component in the scan header");
            seen[c] = true;
            mcuBlocks += blocks[c];
            // Quantisation tables must be defined before the scan that uses them.
            if (!quantDefined[quantTables[c]]) return Fail("quantisation table not defined");
            int tables = Byte(at + 4 + 2 * k);
            for (int tableClass : {0, 1}) {
                if (!(tableClass == 0 ? usesDc : usesAc)) continue;
                int id = tableClass == 0 ? tables >> 4 : tables & 0x0F;
                if (id > 3) return Fail("Huffman table not defined");
                int state = huffTables[tableClass][id];
                // Sequential decoding has standard tables for numbers 0 and 1.
                if (state == 0 && (id > 1 || progressive)) return Fail("Huffman table not defined");
                if (state < 0) return Fail("Bogus Huffman table definition");
            }
        }
        // An interleaved MCU may hold at most 10 blocks.
        if (count > 1 && mcuBlocks > 10) return Fail("sampling factors too large for an interleaved scan");
        // Every scan makes the decoder pass over every block it covers, at any output scale.
        if (++scans > kMaxJpegScans) return Fail("too many scans");
        long long scanBlocks = ScanBlocks(seen);
        blockPasses += scanBlocks;
        // Reset on every scan, so Run's length check applies only to the scan data that follows
        // this header.
        scanDcBlocks = 0;
        // Only a first DC scan sends a DC difference per block; refinement and AC scans need no
        // minimum.
        if (ss == 0 && ah == 0) {
            for (int c = 0; c < components; ++c) dcScanned[c] = dcScanned[c] || seen[c];
            if (!arithmetic) scanDcBlocks = scanBlocks;
        }
        if (blockPasses > kMaxJpegBlockPasses) return Fail("too much work in its scans for its size");
        if (progressive) {
            // A DC scan must end at 0. An AC scan holds one component with ss..se inside 1..63. A
            // refinement must lower Al by exactly one.
            bool bad = ss == 0 ? se != 0 : (se < ss || se > 63 || count != 1);
            if ((ah != 0 && al != ah - 1) || al > 13) bad = true;
            if (bad) return Fail("bad progressive scan parameters");
        }
        return true;
    }

    // A component without any DC coefficients has no picture, yet libjpeg would keep a buffer
    // for all its blocks.
    bool EveryComponentScanned() {
        // Called only at end-of-image, once every scan has been seen.
        for (int c = 0; c < components; ++c) {
            if (!dcScanned[c]) return Fail("a component has no scan of its DC coefficients");
        }
        return !progressive || CoefficientsFit();
    }

    // A progressive picture is decoded into a buffer of every block's 64 coefficients, at any
    // output scale; libjpeg rounds each component up to whole MCUs.
    bool CoefficientsFit() {
        int maxH = 1;
        int maxV = 1;
        for (int c = 0; c < components; ++c) {
            maxH = std::max(maxH, sampleH[c]);
            maxV = std::max(maxV, sampleV[c]);
        }
        const long long mcusAcross = (width + 8LL * maxH - 1) / (8LL * maxH);
        const long long mcusDown = (height + 8LL * maxV - 1) / (8LL * maxV);
        long long bytes = 0;
        // Each block holds 64 two-byte coefficients. An 8192x8192 picture with three 1x1
        // components has 1024x1024 blocks per component: 3 x 1,048,576 x 128 bytes is 384 MiB,
        // which is refused.
        for (int c = 0; c < components; ++c) bytes += mcusAcross * sampleH[c] * mcusDown * sampleV[c] * 128;
        return bytes <= kMaxJpegCoefficientBytes || Fail(
                                                        "progressive, and too large to decode within the memory "
                                                        "and time a picture may take");
    }

    // Skips the scan data from `i`; returns the position of the marker that ends it, or n.
    std::size_t SkipScanData(std::size_t i) const {
        while (true) {
            // Scan data may contain 0xFF only as a stuffed 0xFF 0x00, a restart marker or fill
            // before a marker.
            const void* ff = std::memchr(d + i, 0xFF, n - i);
            if (ff == nullptr) return n;
            i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - d);
            std::size_t j = i + 1;
            while (j < n && d[j] == 0xFF) ++j;
            if (j >= n) return n;
            if (d[j] == 0x00 || (d[j] >= 0xD0 && d[j] <= 0xD7)) {
                i = j + 1;
                continue;
            }
            // Returns the 0xFF, not the marker, so Run's fill-byte loop reads the marker itself.
            return i;
        }
    }

    bool Run() {
        // Starts past the first two bytes, taken to be the start-of-image marker; they are not
        // checked here.
        std::size_t i = 2;
        while (true) {
            while (i < n && d[i] != 0xFF) ++i;  // libjpeg skips stray bytes between segments
            while (i < n && d[i] == 0xFF) ++i;  // fill bytes
            if (i >= n) return Fail("the picture data ends early");
            int marker = d[i++];
            if (marker == 0x00) continue;  // a stuffed zero among stray bytes: no marker
            if (marker == 0xD9) return components != 0 ? EveryComponentScanned() : Fail("no picture in the data");
            if (marker == 0xD8) return Fail("two start-of-image markers");
            // 0x01 and the restart markers carry no length field.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
            bool known = (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8) || marker == 0xDA || marker == 0xDB ||
                         marker == 0xDC || marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
            if (!known) return Fail("unsupported marker");
            if (i + 2 > n) return Fail("the picture data ends early");
            // The length counts its own two bytes, so i + length lands on the next segment.
            std::size_t length = static_cast<std::size_t>(Word(i));
            if (length < 2) return Fail("bad marker length");
            if (i + length > n) return Fail("the picture data ends early");
            bool ok = true;
            if (marker == 0xC4) {
                ok = HuffmanTables(i, length);
            } else if (marker == 0xDB) {
                ok = QuantTables(i, length);
            } else if (marker == 0xCC) {
                ok = ArithmeticConditioning(i, length);
            } else if (marker == 0xDD) {
                ok = length == 4 || Fail("bad restart interval length");
            } else if (marker == 0xDA) {
                ok = ScanHeader(i, length);
            } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) {
                ok = Frame(i, length, marker);
            }
            if (!ok) return false;
            i += length;
            if (marker == 0xDA) {
                std::size_t end = SkipScanData(i);
                // Each block's DC difference takes a code of at least one bit.
                if (static_cast<long long>(end - i) * 8 < scanDcBlocks) {
                    return Fail("the scan data is too short for the picture's size");
                }
                i = end;
            }
        }
    }
};

}  // namespace

bool CheckJpegStructure(const std::uint8_t* d, std::size_t n, std::string* reason) {
    // Shorter data cannot hold a start-of-image marker and one more marker.
    if (n < 4) {
        *reason = "JPEG: the picture data ends early";
        return false;
    }
    return Walk{d, n, reason}.Run();
}

}  // namespace kit
