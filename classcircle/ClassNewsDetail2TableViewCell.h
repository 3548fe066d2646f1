#pragma once

#include "classcircle/ClassNewsModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vq {

// The names of everyone who gave the moment a thumbs-up, in the record's order, repeats kept.
class ClassNewsDetail2TableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ClassNewsDetail2TableViewCell";

    static std::shared_ptr<ClassNewsDetail2TableViewCell> initWithNibname(const std::string& name);
    ClassNewsDetail2TableViewCell();
    std::string className() const override { return "ClassNewsDetail2TableViewCell"; }

    const std::shared_ptr<ClassNewsModel>& classmodel() const { return m_model; }
    void setClassmodel(std::shared_ptr<ClassNewsModel> model);

    // "a,b,c" of every thumbs-up; empty without any.
    static std::string namesText(const ClassNewsModel& model);
    // The row's height: the names measured at the label's own width plus 20; 0 without names.
    static double rowHeight(const ClassNewsModel& model);

    std::shared_ptr<platform::ui::Label> praiseLabel;
    // A small heart before the names.
    std::shared_ptr<platform::ui::ImageView> praiseIcon;

private:
    std::shared_ptr<ClassNewsModel> m_model;
};

}
