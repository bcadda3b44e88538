/*
 * Checks how a TTreeView keeps one running order over nodes that form a tree. The tests build
 * nodes by call, from tab-indented text or from a form resource, then compare indexes, levels,
 * selection and the text written back.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "platform/toolkit/Forms.h"

namespace {

struct TreeViewTest : ::testing::Test {
  ~TreeViewTest() override { Tree->Free(); }
  TTreeView* Tree = New<TTreeView>(nullptr);
  // Taken from Tree, so it must stay declared after it: members are initialised in declaration
  // order.
  TTreeNodes* Nodes = Tree->Items();
};

// A child added to an earlier node goes after that node's descendants and
// moves every later node one place on.
TEST_F(TreeViewTest, AbsoluteIndexFollowsTheTree) {
  TTreeNode* first = Nodes->Add(nullptr, "a");
  TTreeNode* second = Nodes->Add(first, "b");
  TTreeNode* child = Nodes->AddChild(first, "a1");
  Nodes->AddChild(first, "a2");
  Nodes->AddChild(child, "a1x");
  EXPECT_EQ(Nodes->Text(), "a\r\n\ta1\r\n\t\ta1x\r\n\ta2\r\nb\r\n");
  // The order is a 0, a1 1, a1x 2, a2 3, b 4, although b was added second.
  EXPECT_EQ(second->AbsoluteIndex(), 4);
  EXPECT_EQ(Nodes->Item(2)->Level(), 2);
  EXPECT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Item(1)->Text(), "a2");
  EXPECT_EQ(Nodes->Add(child, "a3")->AbsoluteIndex(), 4);  // a sibling of a1 ends a's children
}

TEST_F(TreeViewTest, DeleteTakesTheDescendantsAndTheSelection) {
  Nodes->SetText("a\r\n\ta1\r\n\t\ta1x\r\n\ta2\r\nb\r\n");
  Tree->SetSelected(Nodes->Item(2));
  // Item 1 is a1. Its child a1x, the selected node, goes with it, and the selection becomes null
  // instead of moving to a neighbour.
  Nodes->Delete(Nodes->Item(1));
  EXPECT_EQ(Nodes->Text(), "a\r\n\ta2\r\nb\r\n");
  EXPECT_EQ(Tree->Selected(), nullptr);
}

TEST_F(TreeViewTest, TextThatSkipsALevelIsRefused) {
  // The first line must have no tab, and a line may be only one level deeper than its parent.
  EXPECT_THROW(Nodes->SetText("\ta\r\n"), EListError);
  EXPECT_THROW(Nodes->SetText("a\r\n\t\tb\r\n"), EListError);
}

TEST_F(TreeViewTest, NodesGoThroughAFormResource) {
  TForm* form = New<TForm>(nullptr);
  ReadComponentResource(*form,
                        "object frmTree: TForm\n"
                        "  object tvwParts: TTreeView\n"
                        "    Items.Nodes = (\n"
                        "      'top'\n"
                        "      #9'inner')\n"
                        "  end\n"
                        "end\n",
                        "Tree.form");
  auto* tree = As<TTreeView>(form->FindComponent("tvwParts"));
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Items()->Item(1)->Parent(), tree->Items()->Item(0));
  AnsiString written = WriteComponentResource(*form);
  EXPECT_NE(written.find("Items.Nodes = ("), AnsiString::npos) << written;
  // The tab that makes inner a child is written as character code 9 outside the quotes.
  EXPECT_NE(written.find("#9'inner')"), AnsiString::npos) << written;
  form->Free();
}

}  // namespace
