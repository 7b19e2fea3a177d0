// Writes the arguments it was started with, argv[0] first, each ended by a zero byte, into
// "argv.rec" in the folder of the path it was started by; a test starts it through a link in a
// scratch folder and reads what it wrote. The file appears whole or not at all.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 1)
        return 1;
    const std::string self = argv[0];
    const std::size_t nSlash = self.rfind('/');
    const std::string folder = nSlash == std::string::npos ? "." : self.substr(0, nSlash);
    const std::string partial = folder + "/argv.rec.partial";
    std::FILE* pFile = std::fopen(partial.c_str(), "wb");
    if (pFile == nullptr)
        return 1;
    for (int i = 0; i < argc; ++i)
        std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, pFile);
    if (std::fclose(pFile) != 0)
        return 1;
    return std::rename(partial.c_str(), (folder + "/argv.rec").c_str()) == 0 ? 0 : 1;
}
