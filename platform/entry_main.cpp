// Process entry: hands the arguments to the runner's WinMain as they are, so
// that no argument can be re-read as an option.
#include <string>
#include <vector>

int WinMain(std::vector<std::string> args);

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    return WinMain(std::move(args));
}
