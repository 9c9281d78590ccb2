/*
 * Tests a memory-backed file that is filled by appending and by overwriting, then sealed, together
 * with the receiving side that checks a descriptor before it takes the bytes (sealed_size,
 * SealedFile::adopt, SealedMapping::map). sealed_with builds the usual sealed file, and bytes_of
 * reads back what the sender's file holds. The tests check that the bytes come through unchanged
 * whether they are read or mapped. They check that nothing the owner or the kernel allows can
 * change a sealed file, and that the receiver accepts a memory file only with all four of the
 * write, shrink, grow and seal seals. They also cover the bounds of write_at and how append_file
 * copies from a descriptor's current offset.
 */
#include "memory_file.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "sealed_file.h"
#include "support/memory_file_bytes.h"
#include "support/temp_dir.h"

namespace {

// The first 256 bytes hold each byte value once: 131 is odd, so i*131 modulo 256 visits all 256
// values. From i=256 on, the i>>8 term shifts the pattern. For example, i=1 gives 131, i=2 gives
// 262&0xff = 6, and i=256 gives 1.
std::string every_byte_value(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + (i >> 8)) & 0xff);
  return s;
}

// Create, append and seal must come in this order, since a sealed file takes no more bytes.
// Failures here are EXPECTs, so a broken case still runs on and shows up in its byte checks.
MemoryFile sealed_with(std::string_view bytes) {
  MemoryFile file;
  EXPECT_EQ(MemoryFile::create("test", &file), 0);
  EXPECT_EQ(file.append(bytes), 0);
  EXPECT_EQ(file.seal(), 0);
  return file;
}

// The reply as built and as the page's process takes it: the same size and bytes through
// the descriptor the other process is given, read or mapped.
TEST(MemoryFile, ASealedFileGivesItsBytesWhicheverWayItIsTaken) {
  // The sizes cover nothing, a single byte, all byte values, 4097 bytes (one past a 4096-byte
  // page) and 3 MiB plus 5.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"every byte value", every_byte_value(256)},
      {"one byte past a page", every_byte_value(4097)},
      {"several megabytes", every_byte_value((3u << 20) + 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryFile file = sealed_with(c.bytes);
    EXPECT_TRUE(file.sealed());
    EXPECT_EQ(file.size(), c.bytes.size());
    EXPECT_TRUE(bytes_of(file) == c.bytes);

    size_t size = 0;
    ASSERT_EQ(sealed_size(file.fd().get(), &size), 0);
    EXPECT_EQ(size, c.bytes.size());

    // As the page's process holds it: its own descriptor, read after the sender let go.
    SealedFile held;
    // The descriptor is duplicated because adopt takes over the one it is given, and file must
    // keep its own for the mapping below.
    ASSERT_EQ(SealedFile::adopt(::dup(file.fd().get()), &held), 0);
    std::string read(held.size(), '\0');
    ASSERT_EQ(held.read_into(read.data()), 0);
    EXPECT_TRUE(read == c.bytes);

    SealedMapping mapping;
    ASSERT_EQ(SealedMapping::map(file.fd().get(), &mapping), 0);
    EXPECT_EQ(mapping.size(), c.bytes.size());
    EXPECT_TRUE(mapping.bytes() == c.bytes);
    // The empty case has no first byte to flip.
    if (mapping.size() > 0) {
      // A write through the mapping stays in this process: the file keeps its bytes.
      mapping.data()[0] = static_cast<char>(~c.bytes[0]);
      EXPECT_TRUE(bytes_of(file) == c.bytes);
    }
  }
}

TEST(MemoryFile, NothingChangesASealedFile) {
  MemoryFile file = sealed_with("OVLB reply");
  const int fd = file.fd().get();
  EXPECT_EQ(file.append("more"), EPERM);
  EXPECT_EQ(file.write_at(0, "X"), EPERM);
  // A raw write on the descriptor is refused by the kernel's write seal itself, not only by
  // MemoryFile's own check; errno is checked for this call only.
  EXPECT_EQ(::write(fd, "more", 4), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(::pwrite(fd, "X", 1, 0), -1);
  EXPECT_EQ(::ftruncate(fd, 2), -1) << "shrinking it";
  EXPECT_EQ(::ftruncate(fd, 1 << 20), -1) << "growing it";
  EXPECT_EQ(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0), MAP_FAILED) << "a shared writable mapping";
  // F_SEAL_SEAL makes every further F_ADD_SEALS fail, even one that adds no seals.
  EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, 0), -1) << "the seals themselves are sealed";
  EXPECT_EQ(bytes_of(file), "OVLB reply");
}

TEST(MemoryFile, TheReceivingSideTakesOnlyWhatIsWhollySealed) {
  TempDir dir;
  // Only the row with F_SEAL_WRITE, F_SEAL_SHRINK, F_SEAL_GROW and F_SEAL_SEAL all set is
  // accepted. F_SEAL_FUTURE_WRITE in place of F_SEAL_WRITE is refused like a missing seal. A file
  // on disk gets EINVAL rather than EPERM.
  const struct {
    const char* what;
    int seals;   // added to a fresh memory file, or -1 for a plain file on disk
    int refusal;
  } cases[] = {
      {"no seals", 0, EPERM},
      {"sealed against writes only", F_SEAL_FUTURE_WRITE, EPERM},
      {"free to shrink", F_SEAL_FUTURE_WRITE | F_SEAL_GROW | F_SEAL_SEAL, EPERM},
      {"free to grow", F_SEAL_FUTURE_WRITE | F_SEAL_SHRINK | F_SEAL_SEAL, EPERM},
      {"free to be sealed otherwise", F_SEAL_FUTURE_WRITE | F_SEAL_SHRINK | F_SEAL_GROW, EPERM},
      {"free to be written", F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL, EPERM},
      {"sealed whole, with the plain write seal", F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL, 0},
      {"a file on disk", -1, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = -1;
    if (c.seals < 0) {
      fd = ::open(dir.write("reply.bin", "OVLB").c_str(), O_RDONLY | O_CLOEXEC);
    } else {
      fd = ::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      // The bytes go in before any seal is added, so even the write-sealed case holds 4 bytes.
      ASSERT_EQ(::write(fd, "OVLB", 4), 4);
      if (c.seals != 0) {
        ASSERT_EQ(::fcntl(fd, F_ADD_SEALS, c.seals), 0);
      }
    }
    ASSERT_GE(fd, 0);
    size_t size = 0;
    EXPECT_EQ(sealed_size(fd, &size), c.refusal);
    SealedMapping mapping;
    EXPECT_EQ(SealedMapping::map(fd, &mapping), c.refusal);
    // A refused map leaves the mapping empty, so size is 0; an accepted one maps the 4 bytes.
    EXPECT_EQ(mapping.size(), c.refusal == 0 ? 4u : 0u);
    SealedFile held;
    EXPECT_EQ(SealedFile::adopt(fd, &held), c.refusal);  // closes the descriptor
    EXPECT_EQ(held.size(), c.refusal == 0 ? 4u : 0u);
  }
}

TEST(MemoryFile, WritesOverWhatItHoldsOnlyWithinIt) {
  MemoryFile file;
  ASSERT_EQ(MemoryFile::create("test", &file), 0);
  ASSERT_EQ(file.append("0123456789"), 0);
  // Bytes 6 to 9 are overwritten, which ends exactly at the size of 10, so this is within bounds.
  EXPECT_EQ(file.write_at(6, "abcd"), 0);
  EXPECT_EQ(file.write_at(10, ""), 0) << "nothing, at the end";
  // 7 + 4 = 11 runs past the size of 10, and the file is left as it was.
  EXPECT_EQ(file.write_at(7, "abcd"), EINVAL) << "past the end";
  // Even an empty write is refused when its offset lies past the end.
  EXPECT_EQ(file.write_at(11, ""), EINVAL);
  EXPECT_EQ(bytes_of(file), "012345abcd");
}

TEST(MemoryFile, AppendsAFileFromWhereItIsToItsEnd) {
  TempDir dir;
  const std::string big = every_byte_value((2u << 20) + 3);
  const int fd = ::open(dir.write("photo.png", big).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const fs::Fd photo(fd);
  // The file offset starts at 3, so append_file copies from byte 3: (2 MiB + 3) - 3 = 2 MiB bytes.
  ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);

  MemoryFile file;
  ASSERT_EQ(MemoryFile::create("test", &file), 0);
  ASSERT_EQ(file.append("head"), 0);
  size_t copied = 0;
  ASSERT_EQ(file.append_file(photo, &copied), 0);
  EXPECT_EQ(copied, big.size() - 3);
  ASSERT_EQ(file.append("tail"), 0);
  // 4 for "head", 2097152 copied, and 4 for "tail" make 2097160.
  EXPECT_EQ(file.size(), 4 + big.size() - 3 + 4);
  EXPECT_TRUE(bytes_of(file) == "head" + big.substr(3) + "tail");

  // A folder cannot be copied in; the file keeps what it had.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const fs::Fd not_a_file(folder);
  // After the failed copy, copied reads 0 and the size is unchanged, so sealing still gives the
  // earlier bytes.
  EXPECT_NE(file.append_file(not_a_file, &copied), 0);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(file.size(), 4 + big.size() - 3 + 4);
  ASSERT_EQ(file.seal(), 0);
  EXPECT_TRUE(bytes_of(file) == "head" + big.substr(3) + "tail");
}

}  // namespace
