// Renames a dynamic symbol of a shared library in place to a name of the same
// length, and rebuilds the SysV symbol hash table so the loader finds it by
// the new name. Used for names the linker will not write (such as "a@16").
//   rename_symbol LIBRARY OLD NEW
#include <elf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Patches a 64-bit ELF library in memory and writes it back to the same path. main goes from the
// program headers to the dynamic section, takes the addresses of the hash, string and symbol
// tables from there, and turns them into file offsets with OffsetOf. Names are overwritten and the
// hash table refilled where they lie, so nothing in the file moves. At hands out raw pointers into
// this buffer, so it must not be resized once main has read the file.
std::vector<uint8_t> g_File;

int Fail(const char* message)
{
    std::fprintf(stderr, "rename_symbol: %s\n", message);
    return 1;
}

template <typename T>
T* At(size_t offset)
{
    if (offset + sizeof(T) > g_File.size()) return nullptr;
    return reinterpret_cast<T*>(g_File.data() + offset);
}

// The file offset of a virtual address inside a loaded segment.
size_t OffsetOf(const Elf64_Ehdr& e, uint64_t address)
{
    for (int i = 0; i < e.e_phnum; ++i) {
        const auto* p = At<Elf64_Phdr>(e.e_phoff + size_t(i) * e.e_phentsize);
        // Bounded by p_filesz because the zero-filled tail of a segment has no bytes in the file.
        // With p_vaddr 0x2000 and p_offset 0x1000, address 0x2345 lies at offset 0x1345.
        if (p && p->p_type == PT_LOAD && address >= p->p_vaddr && address < p->p_vaddr + p->p_filesz)
            return size_t(address - p->p_vaddr + p->p_offset);
    }
    return SIZE_MAX;
}

// Must match the loader's SysV hash bit for bit. The top four bits are folded into bits 4 to 7 and
// then cleared; "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
uint32_t ElfHash(const char* name)
{
    uint32_t h = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(name); *p; ++p) {
        h = (h << 4) + *p;
        const uint32_t g = h & 0xf0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return Fail("usage: rename_symbol LIBRARY OLD NEW");
    const std::string from = argv[2], to = argv[3];
    if (from.size() != to.size()) return Fail("the names must have the same length");
    {
        std::ifstream in(argv[1], std::ios::binary);
        g_File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto* e = At<Elf64_Ehdr>(0);
    if (!e || std::memcmp(e->e_ident, ELFMAG, SELFMAG) != 0 || e->e_ident[EI_CLASS] != ELFCLASS64)
        return Fail("not a 64-bit ELF file");
    size_t dynamic = SIZE_MAX, dynamicSize = 0;
    for (int i = 0; i < e->e_phnum; ++i) {
        const auto* p = At<Elf64_Phdr>(e->e_phoff + size_t(i) * e->e_phentsize);
        if (p && p->p_type == PT_DYNAMIC) dynamic = p->p_offset, dynamicSize = p->p_filesz;
    }
    if (dynamic == SIZE_MAX) return Fail("no dynamic section");
    uint64_t hash = 0, strtab = 0, symtab = 0, strsz = 0;
    for (size_t at = dynamic; at + sizeof(Elf64_Dyn) <= dynamic + dynamicSize; at += sizeof(Elf64_Dyn)) {
        const auto* d = At<Elf64_Dyn>(at);
        if (!d || d->d_tag == DT_NULL) break;
        if (d->d_tag == DT_HASH) hash = d->d_un.d_ptr;
        // Only the SysV table is rebuilt below; a GNU table would still carry the old name's hash.
        if (d->d_tag == DT_GNU_HASH) return Fail("link with --hash-style=sysv");
        if (d->d_tag == DT_STRTAB) strtab = d->d_un.d_ptr;
        if (d->d_tag == DT_SYMTAB) symtab = d->d_un.d_ptr;
        if (d->d_tag == DT_STRSZ) strsz = d->d_un.d_val;
    }
    const size_t hashAt = OffsetOf(*e, hash), strAt = OffsetOf(*e, strtab), symAt = OffsetOf(*e, symtab);
    if (!hash || hashAt == SIZE_MAX || strAt == SIZE_MAX || symAt == SIZE_MAX || strAt + strsz > g_File.size())
        return Fail("no usable symbol hash table");
    auto* words = At<uint32_t>(hashAt);
    // The chain count equals the number of dynamic symbols, so it also bounds the walks over the
    // symbol table.
    const uint32_t buckets = words[0], chains = words[1];
    if (hashAt + (2 + size_t(buckets) + chains) * 4 > g_File.size() || symAt + size_t(chains) * sizeof(Elf64_Sym) > g_File.size())
        return Fail("the hash table runs past the file");
    auto name = [&](uint32_t i) {
        const auto* s = At<Elf64_Sym>(symAt + size_t(i) * sizeof(Elf64_Sym));
        return reinterpret_cast<char*>(g_File.data() + strAt + s->st_name);
    };
    bool renamed = false;
    // Symbol 0 is the reserved undefined entry, and index 0 ends a chain.
    for (uint32_t i = 1; i < chains; ++i)
        if (from == name(i)) {
            std::memcpy(name(i), to.data(), to.size());
            renamed = true;
        }
    if (!renamed) return Fail("no dynamic symbol of that name");
    uint32_t* bucket = words + 2;
    uint32_t* chain = bucket + buckets;
    std::fill(bucket, bucket + buckets, 0u);
    std::fill(chain, chain + chains, 0u);
    // Each symbol becomes the head of its bucket. If 2 and then 5 share one, the bucket holds 5,
    // chain[5] is 2 and chain[2] is 0.
    for (uint32_t i = 1; i < chains; ++i) {
        const uint32_t h = ElfHash(name(i)) % buckets;
        chain[i] = bucket[h];
        bucket[h] = i;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(g_File.data()), std::streamsize(g_File.size()));
    return out ? 0 : Fail("cannot write the library");
}
