// tamvok: the search and retrieval front-end.
//
//   tamvok [FILE]
//
// FILE (a search's .mgn, .cri, listing or header file) opens that search.
#include <QApplication>
#include <QLocale>
#include <string>
#include <vector>

#include "frontend/search_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tamvok Search");
    QLocale::setDefault(QLocale::c());
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    tamvok::frontend::TformSearchMain window(arguments);
    if (window.StartFailed) return 1;
    window.show();
    return app.exec();
}
