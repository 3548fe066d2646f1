#include "kit/EmotionTable.h"

namespace vq {

namespace {

const char* const kLabelCodes[] = {"/::)", "/::~", "/::B", "/::|", "/:8-)", "/::<", "/::$", "/::X", "/::Z", "/::'(",
    "/::-|", "/::@", "/::P", "/::D", "/::O", "/::(", "/::+", "/:--b", "/::Q", "/::T", "/:,@P", "/:,@-D", "/::d",
    "/:,@o", "/::g", "/:|-)", "/::!", "/::L", "/::>", "/::,@", "/:,@f", "/::-S", "/:?", "/:,@x", "/:,@@", "/::8",
    "/:,@!", "/:!!!", "/:xx", "/:bye"};

}

const std::vector<PictureEmotion>& EmotionTable::faces()
{
    static const std::vector<PictureEmotion> faces = [] {
        std::vector<PictureEmotion> list;
        int number = 1;
        for (const char* code : kLabelCodes)
            list.push_back({std::to_string(number++), code});
        return list;
    }();
    return faces;
}

const std::vector<PictureEmotion>& EmotionTable::flowers()
{
    static const std::vector<PictureEmotion> flowers = [] {
        std::vector<PictureEmotion> list;
        for (int number = 101; number <= 108; ++number)
            list.push_back({std::to_string(number), ""});
        return list;
    }();
    return flowers;
}

const std::vector<std::string>& EmotionTable::emojiCodes()
{
    static const std::vector<std::string> codes = {"1F600", "1F601", "1F602", "1F603", "1F604", "1F605", "1F606",
        "1F609", "1F60A", "1F60B", "1F60D", "1F618", "1F61C", "1F61D", "1F622", "1F62D", "1F631", "1F633", "1F637",
        "1F44D", "1F44F", "1F64F", "1F389", "1F381", "1F382", "1F33B", "1F308", "2600", "2764", "1F436"};
    return codes;
}

std::string EmotionTable::postCode(const std::string& number)
{
    return "[em:" + number + ":]";
}

const std::map<std::string, std::string>& EmotionTable::labelCodeTable()
{
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> map;
        for (const auto& face : faces()) {
            if (!face.labelCode.empty())
                map.emplace(face.labelCode, imageName(face.number));
        }
        return map;
    }();
    return table;
}

}
