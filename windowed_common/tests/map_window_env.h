// A map window test's surroundings: a scratch installation with an initialisation file whose
// coastline folder holds the sample archive's coastlines, the environment variables that
// place the files, and the unit state of the initialisation object, the coastline choice
// and the map window, all put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/tests/test_files.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/qv_map.h"

namespace tamvok::windowed::testing {

namespace fs = std::filesystem;

inline const fs::path kRefData = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

class MapWindowEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"TAMVOK_INI", "TAMVOK_HOME", "XDG_CONFIG_HOME", "TAMVOK_SYSTEM_APPLICATIONS",
              "TAMVOK_REGISTRY_ROOT", "TAMVOK_VOLUME_ROOTS"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        cwd_ = fs::current_path();
        scratch_ = std::make_unique<tamvok::testing::TempDir>("mapwindow");
        setenv("XDG_CONFIG_HOME", scratch_->sub("config").c_str(), 1);
        setenv("TAMVOK_REGISTRY_ROOT", scratch_->sub("registry").c_str(), 1);
        setenv("TAMVOK_SYSTEM_APPLICATIONS", (scratch_->folder() + "no-such-folder").c_str(), 1);
        setenv("TAMVOK_VOLUME_ROOTS", (scratch_->sub("media") + "*").c_str(), 1);
        ini_ = scratch_->folder() + "software/tamvok_.ini";
        WriteIni(kRefData.string() + "/");
        setenv("TAMVOK_INI", ini_.c_str(), 1);
        ResetIniState();
        ResetMapWindowState();
    }
    void TearDown() override {
        fs::current_path(cwd_);
        ResetIniState();
        ResetMapWindowState();
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        scratch_.reset();
    }

    // The initialisation file, with the coastline folder given (and the setup disc folder).
    void WriteIni(const std::string& coast, const std::string& setup = "") {
        const std::string software = scratch_->sub("software");
        const std::string work = scratch_->sub("work");
        std::ofstream out(ini_, std::ios::binary | std::ios::trunc);
        out << "[General]\r\nVERSION=5.0\r\n[Path]\r\nSOFTWARE=" << software << "\r\nWORK=" << work
            << "\r\nCOAST=" << coast << "\r\nSETUPCD=" << setup << "\r\n";
    }

    std::string folder() const { return scratch_->folder(); }
    std::string sub(const std::string& relative) const { return scratch_->sub(relative); }
    const std::string& ini() const { return ini_; }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
    fs::path cwd_;
    std::unique_ptr<tamvok::testing::TempDir> scratch_;
    std::string ini_;
};

// Mouse events on the map image as the platform delivers them (through the window, so that
// Qt makes double clicks of two quick clicks as it does for a person).
inline QPoint OnWindow(const TformQvMap_noshp& map, QPoint image_pos) {
    return map.imageMap->mapTo(map.window(), image_pos);
}
inline void Press(TformQvMap_noshp& map, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(map.windowHandle(), b, {}, OnWindow(map, p));
}
inline void Release(TformQvMap_noshp& map, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(map.windowHandle(), b, {}, OnWindow(map, p));
}
inline void Click(TformQvMap_noshp& map, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(map.windowHandle(), b, {}, OnWindow(map, p));
}
inline void DoubleClick(TformQvMap_noshp& map, QPoint p) {
    QTest::mouseDClick(map.windowHandle(), Qt::LeftButton, {}, OnWindow(map, p));
}
inline void Move(TformQvMap_noshp& map, QPoint p) {
    QTest::mouseMove(map.windowHandle(), OnWindow(map, p));
}

// Processes events until pred holds or timeout_ms have passed; whether it holds.
template <typename Pred>
bool WaitUntil(Pred pred, int timeout_ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > timeout_ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// The placement of the picture and the scale, worked by hand for the view in the map area.
struct HandMap {
    double scale = 0;
    int margin = 0;
    TMapLimits view;
    int width = 0, height = 0, left = 0, top = 0;

    static HandMap For(const TMapLimits& view, int area_w, int area_h, int margin) {
        HandMap m;
        m.view = view;
        m.margin = margin;
        const double e_lat = view.top - double(view.bottom), e_lon = view.right - double(view.left);
        const double inner_w = area_w - 2 * margin, inner_h = area_h - 2 * margin;
        if (e_lon / e_lat > inner_w / inner_h) {
            m.scale = inner_w / e_lon;
            m.width = area_w;
            m.height =
                static_cast<int>(std::nearbyint(inner_w / inner_h / (e_lon / e_lat) * inner_h)) +
                2 * margin;
            m.top = static_cast<int>(std::nearbyint((area_h - m.height) / 2.0));
        } else {
            m.scale = inner_h / e_lat;
            m.height = area_h;
            m.width =
                static_cast<int>(std::nearbyint((e_lon / e_lat) / (inner_w / inner_h) * inner_w)) +
                2 * margin;
            m.left = static_cast<int>(std::nearbyint((area_w - m.width) / 2.0));
        }
        return m;
    }
    int X(double lon_deg) const {
        return static_cast<int>(std::nearbyint((lon_deg * 1e6 - view.left) * scale)) + margin;
    }
    int Y(double lat_deg) const {
        return static_cast<int>(std::nearbyint((view.top - lat_deg * 1e6) * scale)) + margin;
    }
    int32_t Lat(int y) const {
        return view.top - static_cast<int32_t>(std::nearbyint((y - margin) / scale));
    }
    int32_t LonRaw(int x) const {
        return static_cast<int32_t>(std::nearbyint((x - margin) / scale)) + view.left;
    }
    double LatDeg(int y) const { return (view.top - (y - margin) / scale) / 1e6; }
    double LonDeg(int x) const {
        const double lon = ((x - margin) / scale + view.left) / 1e6;
        return lon > 180 ? lon - 360 : lon;
    }
};

}  // namespace tamvok::windowed::testing
