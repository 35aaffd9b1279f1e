#include "editor/editor.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::start();
  editor::run(argc, argv);
}
