// Module files judged as the sound library reads them: only a regular file
// of 1 byte to 64 MiB that libopenmpt takes, and nothing that could block.
#include "platform/module_file.h"
#include "modwriter/module_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets a folder named after the process id, so test processes running at the same time
// do not share files.
class ModuleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavrik-module-file-" + std::to_string(getpid()));
    // An earlier process with the same id may have left its folder behind; removing one that isn't
    // there is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, closed when this statement ends, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  fs::path dir_;
};

TEST_F(ModuleFileTest, EachKindOfFileGetsItsAnswer) {
  ModWriterOptions o;
  o.patterns = 1;
  o.rows = 16;
  std::string tune = Put("tune.xm", ModWriter_WriteXM(o));
  std::string empty = Put("empty.xm", {});
  // 4096 bytes is within the size limits, so only the content can get this file refused.
  std::string noise = Put("noise.xm", std::vector<uint8_t>(4096, 0x5A));
  std::string huge = (dir_ / "huge.xm").string();
  {
    std::ofstream(huge, std::ios::binary).put('x');
    // 64u << 20 is 67108864, the largest size allowed; one more byte must be refused.
    fs::resize_file(huge, (64u << 20) + 1);  // sparse: no disk taken
  }
  std::string fifo = (dir_ / "fifo.xm").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = (dir_ / "folder.xm").string();
  fs::create_directory(folder);

  struct Case {
    std::string path;
    ModuleFileResult want;
  } cases[] = {
      {tune, MODULE_FILE_OK},
      {(dir_ / "missing.xm").string(), MODULE_FILE_MISSING},
      {folder, MODULE_FILE_NOT_REGULAR},
      {fifo, MODULE_FILE_NOT_REGULAR},  // returns at once: nothing opens the pipe
      {"/dev/zero", MODULE_FILE_NOT_REGULAR},
      {empty, MODULE_FILE_SIZE},
      {huge, MODULE_FILE_SIZE},
      {noise, MODULE_FILE_NOT_A_MODULE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_EQ(ModuleFile_Check(c.path, &why), c.want);
    // The reason must be filled in for each refusal and left empty for a good module.
    EXPECT_EQ(why.empty(), c.want == MODULE_FILE_OK) << why;
  }

  std::vector<uint8_t> bytes;
  EXPECT_EQ(ModuleFile_Read(tune, &bytes), MODULE_FILE_OK);
  // Compares with a second writing, so the writer must give identical bytes for the same options.
  EXPECT_EQ(bytes, ModWriter_WriteXM(o));
  EXPECT_EQ(ModuleFile_Read(noise, &bytes), MODULE_FILE_OK);  // reading does not judge
  // The vector still holds the noise from the read before, so finding it empty shows that a
  // refused read clears it.
  EXPECT_EQ(ModuleFile_Read(fifo, &bytes), MODULE_FILE_NOT_REGULAR);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
