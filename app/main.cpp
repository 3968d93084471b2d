/*
 * Passes the command line to Application::Main, whose result becomes the process's exit code.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return Application::Main(argc, argv); }
