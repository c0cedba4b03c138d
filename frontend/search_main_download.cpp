// The Task menu's "Download Data..." and the header pages of the main window: the download
// options dialog over the open search, the download task it starts (tisselm or ferrow, with
// the fourteen arguments of formats/command_lines.h), and the pair of header pages over the
// search's header file.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "frontend/download_dialogs.h"
#include "frontend/search_files.h"
#include "frontend/search_main.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

void TformSearchMain::ShowDownloadOptions() {
    const TFrontEndState& state = FrontEnd();
    TdialogDownloadOptions& d = *dialogDownloadOptions;
    d.SearchKey = state.SearchKey;
    d.DatabaseId = state.DatabaseId;
    d.DatabaseName = state.DatabaseName.empty() ? state.DatabaseId : state.DatabaseName;
    d.PolygonCount = state.PolygonCount();
    d.SoftwareFolder = windowed::Paths[windowed::kPathSoftware];
    d.WorkFolder = windowed::Paths[windowed::kPathWork];
    d.SearchFolder = SearchFolder();
    d.Store = [](const formats::TDownloadOptions& options) {
        FrontEnd().DownloadOptions = options;
    };
    d.Start = [this](const formats::DOWNLOAD_ARGS& args, DownloadFamily family) {
        StartDownload(args, family);
    };
    try {
        d.Prepare(state.DownloadOptions);
    } catch (const std::exception& e) {
        QApplication::beep();
        windowed::show_error("Download Options ERROR!" + std::string(windowed::CRLF) + e.what());
        return;
    }
    windowed::run_modal(d);
}

void TformSearchMain::StartDownload(const formats::DOWNLOAD_ARGS& args, DownloadFamily family) {
    Tasks.Start(TaskKind::kDownload, windowed::Paths[windowed::kPathSoftware],
                std::string(download_worker(family)), args.command_line(), FrontEnd().SearchKey,
                SearchFolder());
    statusPanel0->setText("Download Running");
    menuProgramSearch->setEnabled(false);
    menuProgramDownload->setEnabled(false);
    // The worker writes into the search folder and the search results until it ends.
    menuFileClose->setEnabled(false);
}

bool TformSearchMain::OpenHeaderPages(uint8_t kind) {
    if (HeaderPages.page1 != nullptr) CloseHeaderPages();
    try {
        formats::HeaderKind header_kind{};
        if (!header_kind_of_code(kind, header_kind)) {
            throw windowed::MyException("Unknown database type:" + FrontEnd().DatabaseName);
        }
        HeaderPages = CreateHeaderPages(header_kind, mdiArea);
        // The ARO88 pages show their fixed texts only.
        if (header_kind != formats::HeaderKind::Aro88) {
            HeaderPages.page1->OpenHeaderFile(SearchFolder() + FrontEnd().SearchKey +
                                              header_extension(kind));
        }
        return true;
    } catch (const std::exception& e) {
        FreeHeaderPages(HeaderPages);
        QApplication::beep();
        windowed::show_error("Run-Headers ERROR!" + std::string(windowed::CRLF) + e.what());
        return false;
    }
}

void TformSearchMain::CloseHeaderPages() {
    FreeHeaderPages(HeaderPages);
}

}  // namespace tamvok::frontend
