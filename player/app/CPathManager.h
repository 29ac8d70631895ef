#pragma once

#include <QString>

namespace tv {

// The image folders of the window style chosen by "UIStyle.ini" (read once).
class CPathManager {
  public:
    static constexpr const char* kStyleFileName = "UIStyle.ini";
    static constexpr int kMaxFolderLength = 259;

    explicit CPathManager(const QString& programFolder);

    // The process-wide instance for the running program's folder.
    static CPathManager& Instance();

    // Folders end with '/'.
    // program folder + "Theme/" + the style's folder name + "/"
    const QString& ThemeFolder() const { return themeFolder_; }
    // program folder + "Theme/Common/"
    const QString& CommonFolder() const { return commonFolder_; }
    // program folder + "Theme/Logo/"
    const QString& LogoFolder() const { return logoFolder_; }
    // program folder + "Theme/slider/": the time-axis slider images
    const QString& SliderFolder() const { return sliderFolder_; }
    // The theme folder + name.
    QString ThemeImage(const QString& name) const { return themeFolder_ + name; }

  private:
    QString themeFolder_;
    QString commonFolder_;
    QString logoFolder_;
    QString sliderFolder_;
};

}  // namespace tv
