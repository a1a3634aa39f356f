// The generated files through the program's own loaders: every sample into its bank slot
// with the audio engine's decoder, every image through the texture path's decode and upload.
#include <gtest/gtest.h>

#include "audio.h"
#include "gfx.h"
#include "glrecorder.h"

TEST(AssetLoaders, EveryBankSlotHoldsItsDecodedSample) {
  setupAudioOffline();  // run from the build folder, where snd/ is
  for (int slot = 0; slot < noteBankSize; ++slot) {
    EXPECT_GT(noteBank[slot].frames(), 44100u * 3 / 2) << "note slot " << slot;
    EXPECT_EQ(noteBank[slot].channels(), 1u) << "note slot " << slot;
  }
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_GT(hitBank[slot].frames(), 0u) << "hit slot " << slot;
    EXPECT_LT(hitBank[slot].frames(), 44100u * 3 / 10) << "hit slot " << slot;
  }
  EXPECT_EQ(hitBank[4].frames(), 0u);
  EXPECT_EQ(hitBank[5].frames(), 0u);
}

TEST(AssetLoaders, EveryImageUploadsAtItsSizeWithAFullMipChain) {
  const struct {
    const char *file;
    int width, height, levels;
  } images[] = {{"img/l0.png", 960, 540, 10},
                {"img/l1.png", 960, 540, 10},
                {"img/l2.png", 960, 540, 10},
                {"img/fona.png", 1024, 1024, 11}};
  for (const auto &image : images) {
    useGlRecorder();
    loadTexture(image.file);
    std::vector<GlCall> uploads = glCallsNamed("glTexImage2D");
    ASSERT_EQ(uploads.size(), (size_t)image.levels) << image.file;
    EXPECT_EQ(uploads[0].args[3], image.width) << image.file;
    EXPECT_EQ(uploads[0].args[4], image.height) << image.file;
  }
}
