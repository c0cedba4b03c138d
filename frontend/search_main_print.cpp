// The File menu's Print: a listing or the header file of the open search, on the printer
// chosen in the print dialog.
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>
#include <filesystem>

#include "frontend/listing_print.h"
#include "frontend/search_main.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

// Asks for a listing first and a printer second, so a search without headers is turned away before
// the print dialog appears. An empty extension marks a summary listing from here on; a filled one
// marks the header file and selects its line layout and page length.
void TformSearchMain::PrintSearchListing() {
    TFrontEndState& state = FrontEnd();
    // The dialog is a shared member, so its texts are set again on each call. The order of these
    // items fixes the meaning of the index tested below: 0 reads .lss, 1 reads .lsl, 2 the header
    // file.
    dialogMyRadioGroup->radiogroupOptions->setItems({"Concise Summary Listing (by Source)",
                                                     "Complete Summary Listing (by Survey)",
                                                     "Survey Documentation Headers"});
    dialogMyRadioGroup->radiogroupOptions->setTitle("");
    dialogMyRadioGroup->setWindowTitle("Print Tamvok Search Listing");
    dialogMyRadioGroup->labelNote->setText("Please choose the Listing you would like to print.");
    dialogMyRadioGroup->HelpKeyword = "h_print";
    if (windowed::run_modal(*dialogMyRadioGroup) != QDialog::Accepted) return;
    const int choice = dialogMyRadioGroup->RadioChoiceIndex;
    const std::string base = SearchFolder() + state.SearchKey;
    std::string file, extension;
    if (choice == 0) {
        file = base + ".lss";
    } else if (choice == 1) {
        file = base + ".lsl";
    } else if (choice == 2) {
        extension = header_extension(state.DatabaseKind);
        file = base + extension;
        // The error_code form keeps a file system failure from throwing, since this runs outside
        // the try block; such a failure counts as no header file.
        std::error_code ec;
        if (extension.empty() || !std::filesystem::exists(file, ec)) {
            windowed::show_message(
                "You need to run Program Retrieve Headers before Printing Headers.");
            return;
        }
    } else {
        return;
    }
    // The dialog works on the window's own Printer, so the choices made here are still set at the
    // next print.
    QPrintDialog dialog(Printer.get(), this);
    dialog.setObjectName("PrintDialog1");
    if (windowed::run_modal(dialog) != QDialog::Accepted) return;
    try {
        const std::vector<std::string> lines = read_text_file_lines(file);
        const std::vector<PrintLine> printed =
            extension.empty() ? listing_print_lines(lines) : header_print_lines(lines, extension);
        if (!print_lines(*Printer, printed, minimum_lines_per_page(extension))) {
            windowed::show_error("Unable to print on " + Printer->printerName().toStdString() +
                                 Printer->outputFileName().toStdString());
        }
    } catch (const std::exception& e) {
        windowed::show_error(e.what());
    }
}

}  // namespace tamvok::frontend
