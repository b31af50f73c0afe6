// The buffered file backend of the audio files: its growing block queues,
// write-behind and read-ahead on real files in a folder of the test's own.
// The worker is driven by the cache's own wake-ups and by Stop, which hands
// over everything the worker has not written yet; nothing sleeps.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zalib/async_file_cache.h"
#include "zalib/za_file.h"

namespace test_async_file_cache {

using zaLib::AsyncBlockQueue;
using zaLib::AsyncFileBlock;
using zaLib::AsyncFileCache;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t count, uint32_t seed)
{
    Bytes bytes(count);
    uint32_t x = seed;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return bytes;
}

Bytes FileBytes(const std::string& path)
{
    zaLib::zaFile file(path.c_str());
    Bytes bytes;
    if (!file.OpenRead())
        return bytes;
    bytes.resize(size_t(std::max(file.GetSize(), 0)));
    file.Read(bytes.data(), int32_t(bytes.size()));
    file.Close();
    return bytes;
}

class CacheFolder : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "stv_cache_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const char* name) const { return folder + "/" + name; }
    // A file holding the bytes, open for reading and writing at its end.
    void MakeFile(zaLib::zaFile& file, const Bytes& bytes)
    {
        ASSERT_TRUE(file.Create());
        if (!bytes.empty()) {
            ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        }
    }
    std::string folder;
};

TEST(AsyncBlockQueue, MoreBlocksThanOneRingHoldsAllComeBackInOrder)
{
    AsyncBlockQueue queue;
    std::vector<AsyncFileBlock*> blocks;
    for (int i = 0; i < 3000; ++i) {
        blocks.push_back(new AsyncFileBlock(4));
        // Past 1023 waiting blocks a push still succeeds: the queue grows.
        ASSERT_TRUE(queue.Push(blocks.back())) << i;
    }
    EXPECT_EQ(queue.GetCount(), 3000);
    for (int i = 0; i < 3000; ++i) {
        AsyncFileBlock* block = nullptr;
        ASSERT_TRUE(queue.Pop(block)) << i;
        EXPECT_EQ(block, blocks[size_t(i)]);
        delete block;
    }
    AsyncFileBlock* none = nullptr;
    EXPECT_FALSE(queue.Pop(none));
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(AsyncBlockQueue, APusherAndAPopperOnTwoThreadsLoseNothing)
{
    AsyncBlockQueue queue;
    constexpr int kBlocks = 20000;
    std::vector<AsyncFileBlock*> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(new AsyncFileBlock(1));
    std::thread pusher([&] {
        for (AsyncFileBlock* block : blocks)
            queue.Push(block);
    });
    int popped = 0;
    bool inOrder = true;
    while (popped < kBlocks) {
        AsyncFileBlock* block = nullptr;
        if (!queue.Pop(block)) {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && block == blocks[size_t(popped)];
        ++popped;
    }
    pusher.join();
    EXPECT_TRUE(inOrder);
    for (AsyncFileBlock* block : blocks)
        delete block;
}

TEST_F(CacheFolder, WriteBehindQueuesFullBlocksAndStopWritesEveryByte)
{
    const std::string path = Path("behind.raw");
    const Bytes head = Pattern(1000, 1);
    zaLib::zaFile file(path.c_str());
    MakeFile(file, head);
    AsyncFileCache cache;
    ASSERT_TRUE(cache.StartWriteBehind(&file, 32768));
    EXPECT_FALSE(file.IsOpen());
    const Bytes body = Pattern(100000, 2);
    EXPECT_EQ(cache.Write(body.data(), int32_t(body.size())), 100000);
    EXPECT_EQ(cache.GetBlocksQueued(), 3);
    EXPECT_EQ(cache.GetCurrentFill(), 100000 - 3 * 32768);
    EXPECT_EQ(cache.GetCurrentFill(), 1696);
    EXPECT_TRUE(cache.Stop());
    EXPECT_FALSE(cache.IsActive());
    // Open for reading and writing at the end.
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 101000);
    EXPECT_EQ(file.Tell(), 101000);
    ASSERT_TRUE(file.Close());
    Bytes expected = head;
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(CacheFolder, ThousandsOfTinyBlocksReachTheFileInOrder)
{
    // Blocks of one byte: far more full blocks than a ring holds can wait,
    // and far more than the 256 free blocks are made while writing.
    const std::string path = Path("tiny.raw");
    zaLib::zaFile file(path.c_str());
    MakeFile(file, {});
    AsyncFileCache cache;
    ASSERT_TRUE(cache.StartWriteBehind(&file, 1));
    const Bytes body = Pattern(6000, 3);
    EXPECT_EQ(cache.Write(body.data(), int32_t(body.size())), 6000);
    EXPECT_EQ(cache.GetBlocksQueued(), 6000);
    EXPECT_TRUE(cache.Stop());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(FileBytes(path), body);
}

TEST_F(CacheFolder, StartsWithoutABlockSizeOrOnAMemoryFileChangeNothing)
{
    const std::string path = Path("zero.raw");
    zaLib::zaFile file(path.c_str());
    MakeFile(file, Pattern(10, 4));
    ASSERT_TRUE(file.SeekAbsolute(4));
    AsyncFileCache cache;
    EXPECT_FALSE(cache.StartWriteBehind(&file, 0));
    EXPECT_FALSE(cache.StartReadAhead(&file, 0));
    EXPECT_FALSE(cache.StartWriteBehind(nullptr, 32768));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_FALSE(cache.IsActive());
    const uint8_t byte = 1;
    EXPECT_EQ(cache.Write(&byte, 1), 0);

    zaLib::zaMemFile memory("memory.raw");
    ASSERT_TRUE(memory.Create());
    EXPECT_FALSE(cache.StartWriteBehind(&memory, 32768));
    EXPECT_TRUE(memory.IsOpen());
}

TEST_F(CacheFolder, ReadAheadHandsOutTheBlockFilledAtTheStart)
{
    const std::string path = Path("ahead.raw");
    const Bytes body = Pattern(5000, 5);
    zaLib::zaFile file(path.c_str());
    MakeFile(file, body);
    ASSERT_TRUE(file.SeekAbsolute(0));
    AsyncFileCache cache;
    ASSERT_TRUE(cache.StartReadAhead(&file, 32768));
    EXPECT_FALSE(file.IsOpen());
    // A file shorter than a block: the start's fill holds all of it.
    Bytes got(6000);
    EXPECT_EQ(cache.Read(got.data(), 6000), 5000);
    got.resize(5000);
    EXPECT_EQ(got, body);
    // After the data nothing more comes.
    EXPECT_EQ(cache.Read(got.data(), 10), 0);
    EXPECT_TRUE(cache.Stop());
    // Open for reading after the last byte read ahead.
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Tell(), 5000);
}

TEST_F(CacheFolder, ReadAheadOfAnEmptyFileAnswersZero)
{
    const std::string path = Path("empty.raw");
    zaLib::zaFile file(path.c_str());
    MakeFile(file, {});
    AsyncFileCache cache;
    ASSERT_TRUE(cache.StartReadAhead(&file, 32768));
    uint8_t byte = 0;
    EXPECT_EQ(cache.Read(&byte, 1), 0);
    EXPECT_TRUE(cache.Stop());
}

TEST_F(CacheFolder, ReadAheadFromTheMiddleDeliversTheRestAcrossManyBlocks)
{
    const std::string path = Path("blocks.raw");
    const Bytes body = Pattern(50000, 6);
    zaLib::zaFile file(path.c_str());
    MakeFile(file, body);
    ASSERT_TRUE(file.SeekAbsolute(1234));
    AsyncFileCache cache;
    ASSERT_TRUE(cache.StartReadAhead(&file, 1000));
    Bytes got;
    Bytes step(777);
    // Every read wakes the worker; a read that finds no filled block yet
    // answers 0 and is simply asked again.
    for (long tries = 0; got.size() < body.size() - 1234 && tries < 50000000; ++tries) {
        const int32_t n = cache.Read(step.data(), int32_t(step.size()));
        got.insert(got.end(), step.begin(), step.begin() + n);
        if (n == 0)
            std::this_thread::yield();
    }
    EXPECT_EQ(got, Bytes(body.begin() + 1234, body.end()));
    EXPECT_TRUE(cache.Stop());
    EXPECT_EQ(file.Tell(), 50000);
}

}  // namespace test_async_file_cache
