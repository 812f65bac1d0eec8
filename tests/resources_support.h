// Shared by the archive, image and font tests: a private working folder and a bare game surface.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codecs.h"
#include "image.h"
#include "resources/d_data.h"
#include "video/v_video.h"
#include "temp_support.h"

namespace restest {

// Runs the test inside a fresh folder under /tmp (the game reads ./data and loose files from
// the working directory), and goes back and removes it afterwards.
class WorkDir {
  public:
    WorkDir() {
        old_ = std::filesystem::current_path();
        dir_ = ttest::makeTempFolder("res");
        if (!dir_.empty()) {
            std::filesystem::current_path(dir_);
            std::filesystem::create_directory("data");
        }
    }
    ~WorkDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    const std::string& path() const { return dir_; }

  private:
    std::filesystem::path old_;
    std::string dir_;
};

inline void put(const std::string& path, const tk::Bytes& bytes) { tk::writeFile(path, bytes); }

inline uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    SDL_memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

inline uint32_t mapped(uint32_t rgb) { return SDL_MapRGB(screen->format, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

// A 320 x 240 game surface in 5-6-5, as the game runs, with the named colours mapped.
class GameSurface : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.ok());
        screen = SDL_CreateRGBSurface(0, 320, 240, 16, 0, 0, 0, 0);
        ASSERT_NE(screen, nullptr);
        gfxInitColors();
        SDL_FillRect(screen, nullptr, BLACK);
    }
    void TearDown() override {
        closeArchives();
        SDL_FreeSurface(screen);
        screen = nullptr;
    }
    WorkDir work;
};

}  // namespace restest
