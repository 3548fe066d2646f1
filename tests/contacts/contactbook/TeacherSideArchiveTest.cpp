/*
 * Archives the teacher side's score, tag and tag group models to bytes and reads them back. Each
 * model is checked twice: the bytes are opened as a plain JSON object to see the key names, then
 * turned back into a model and compared with the one written. Both checks are needed, because a
 * writer and a reader that share a wrong key would still agree with each other.
 */
#include "contacts/contactbook/TeacherSideModels.h"
#include "core/store/ObjectArchive.h"
#include "platform/json/JsonMapper.h"

#include <gtest/gtest.h>

using vq::ChildTag;
using vq::StudentScore;
using vq::TagViewModel;

namespace {

// A missing archive is recorded as a failure and the helper goes on with an empty blob, because
// the ASSERT macros of GoogleTest cannot be used in a function that returns a value.
vq::Json archivedObject(const std::optional<vq::Blob>& bytes)
{
    EXPECT_TRUE(bytes);
    return vq::ObjectArchive::unarchive(bytes.value_or(vq::Blob{})).value_or(vq::Json());
}

// The parent fields are the same for all tags made here, so they fit the one group that the test
// builds around them.
ChildTag archiveTag(const std::string& type, const std::string& id, const std::string& name)
{
    ChildTag tag;
    tag.type = type;
    tag.tag_id = id;
    tag.tag_name = name;
    tag.parent_tag_id = "p1";
    tag.parent_tag_name = "生活习惯";
    return tag;
}

void expectSameTag(const ChildTag& read, const ChildTag& written)
{
    EXPECT_EQ(read.type, written.type);
    EXPECT_EQ(read.tag_id, written.tag_id);
    EXPECT_EQ(read.tag_name, written.tag_name);
    EXPECT_EQ(read.parent_tag_id, written.parent_tag_id);
    EXPECT_EQ(read.parent_tag_name, written.parent_tag_name);
    // The colour is worked out from the type, so equal colours show that the type read back still
    // drives it.
    EXPECT_EQ(read.labelColor(), written.labelColor());
}

}

TEST(TeacherSideArchive, AScoreKeepsEveryFieldUnderItsOwnNameAndReadsBackTheSame)
{
    StudentScore score;
    score.student_id = "20001";
    score.student_score = "12";
    score.studentInfo.emplace();
    score.studentInfo->studentid = "20001";
    score.studentInfo->studentname = "李小明";
    score.studentInfo->headimg = "https://img.example/a.png";
    // A fresh score has this flag off, so it must be on here; otherwise losing it in the archive
    // would go unnoticed.
    score.isChangedScore = true;

    const auto bytes = score.archivedData();
    const auto object = archivedObject(bytes);
    EXPECT_EQ(object.value("student_id", ""), "20001");
    EXPECT_EQ(object.value("student_score", ""), "12");
    // The score is stored under the field's name, student_score, and the short key must not appear
    // beside or instead of it.
    EXPECT_FALSE(object.contains("score"));
    EXPECT_EQ(object.value("isChangedScore", false), true);
    EXPECT_TRUE(object.contains("studentInfo"));

    const auto read = StudentScore::unarchiveWithData(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->student_id, score.student_id);
    EXPECT_EQ(read->student_score, score.student_score);
    EXPECT_TRUE(read->isChangedScore);
    ASSERT_TRUE(read->studentInfo);
    // Compares the nested student through its mapped keys and values, so no field has to be listed
    // by hand.
    EXPECT_EQ(platform::json::keyValues(*read->studentInfo), platform::json::keyValues(*score.studentInfo));

    // A fresh score (nothing filled, flag off) reads back as such.
    const auto fresh = StudentScore::unarchiveWithData(*StudentScore{}.archivedData());
    ASSERT_TRUE(fresh);
    // Unset fields have to come back unset, not as empty strings or an empty student.
    EXPECT_FALSE(fresh->student_id);
    EXPECT_FALSE(fresh->student_score);
    EXPECT_FALSE(fresh->studentInfo);
    EXPECT_FALSE(fresh->isChangedScore);
}

TEST(TeacherSideArchive, TagsAndTagGroupsKeepEveryFieldUnderItsOwnNameAndReadBackTheSame)
{
    const auto tag = archiveTag("3", "t7", "按时午睡");
    const auto tagBytes = tag.archivedData();
    const auto tagObject = archivedObject(tagBytes);
    for (const char* key : {"type", "tag_id", "tag_name", "parent_tag_id", "parent_tag_name"})
        EXPECT_TRUE(tagObject.contains(key)) << key;
    const auto readTag = ChildTag::unarchiveWithData(*tagBytes);
    ASSERT_TRUE(readTag);
    expectSameTag(*readTag, tag);
    EXPECT_EQ(readTag->labelColor(), "#c1dc0e");

    TagViewModel group;
    group.type = "3";
    group.parent_tag_id = "p1";
    group.parent_tag_name = "生活习惯";
    // The two children differ in id and name, so a swapped or repeated element would show in the
    // comparison by index.
    group.childTagsArr = {tag, archiveTag("3", "t8", "自己吃饭")};
    const auto groupBytes = group.archivedData();
    const auto groupObject = archivedObject(groupBytes);
    for (const char* key : {"type", "parent_tag_id", "parent_tag_name", "childTagsArr"})
        EXPECT_TRUE(groupObject.contains(key)) << key;
    const auto readGroup = TagViewModel::unarchiveWithData(*groupBytes);
    ASSERT_TRUE(readGroup);
    EXPECT_EQ(readGroup->type, group.type);
    EXPECT_EQ(readGroup->parent_tag_id, group.parent_tag_id);
    EXPECT_EQ(readGroup->parent_tag_name, group.parent_tag_name);
    // Stops on a wrong size, since the loop below indexes both elements.
    ASSERT_EQ(readGroup->childTagsArr.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        expectSameTag(readGroup->childTagsArr[i], group.childTagsArr[i]);
}
