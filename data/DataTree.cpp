/*
 * Builds, evaluates and prints a tree of reference-counted nodes: values, identifiers, object ids,
 * assignments and blocks. Assignments and blocks hold their parts through CNodeRef, and a node
 * that nobody holds is deleted through the single queue in DeleteIfUnheld. Write walks the tree
 * recursively, hands tokens to the field reader and passes the first result other than
 * FIELD_WRITTEN straight up, with one shared depth count as its limit. Evaluate returns an
 * assignment itself, but gives a new block of results for a block that has children.
 */
#include "data/DataTree.h"

#include <array>
#include <climits>

#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/TextOutput.h"
#include "engine/CriticalError.h"

namespace {

// The count a node carries while it waits in the deletion queue.
constexpr int32_t kDying = INT32_MIN / 2;

// While this is null, every object id is written in its long form of type and number.
CountryTagSource g_countryTagSource = nullptr;

// Nesting of the Write calls under way (blocks and assignments).
int32_t g_writeDepth = 0;

// Counts one level of nesting for as long as it lives, so every early return of a Write lowers the
// count again. A copy would lower it twice, hence the deleted copy operations.
class WriteDepthGuard {
public:
    WriteDepthGuard() { ++g_writeDepth; }
    ~WriteDepthGuard() { --g_writeDepth; }
    WriteDepthGuard(const WriteDepthGuard&) = delete;
    WriteDepthGuard& operator=(const WriteDepthGuard&) = delete;

    // Reports a tree too deep to print; the -2 then stops every level above.
    bool TooDeep() const {
        // The count already includes this guard's own level, so exactly kMaxWriteDepth levels pass
        // and the next one fails.
        if (g_writeDepth <= kMaxWriteDepth)
            return false;
        CriticalError("Data tree nested deeper than %d levels: not written", kMaxWriteDepth);
        return true;
    }
};

// A node that is never deleted: it carries one reference for the whole run.
CDataNode* MakePermanent(CDataNode* node) {
    node->AddRef();
    return node;
}

// Writes the token of a punctuation, layout or keyword code with its text.
int32_t WriteCode(CFieldReader& out, uint32_t code) {
    if (!out.GetTokenFile())
        return FIELD_ERROR;
    return out.WriteCode(code);
}

// Without a token file only a request for no indents succeeds.
int32_t WriteIndents(CFieldReader& out, int32_t count) {
    if (!out.GetTokenFile())
        return count > 0 ? FIELD_ERROR : FIELD_WRITTEN;
    for (int32_t i = 0; i < count; ++i)
        if (out.WriteCode(TOKEN_INDENT) != FIELD_WRITTEN)
            return FIELD_ERROR;
    return FIELD_WRITTEN;
}

int32_t WriteInt(CFieldReader& out, int32_t value) {
    return out.WriteInt(value);
}

// A string token (no blank of its own) and a blank token.
int32_t WriteWord(CFieldReader& out, const char* text) {
    int32_t result = out.WriteString(text);
    return result != FIELD_WRITTEN ? result : WriteCode(out, TOKEN_BLANK);
}

// The reference keeps the node alive while it writes itself. A null node writes nothing and counts
// as success.
int32_t WriteNode(CDataNode* node, CFieldReader& out, int32_t indent) {
    CNodeRef<CDataNode> held(node);
    return node ? node->Write(out, indent) : FIELD_WRITTEN;
}

} // namespace

// ---------------------------------------------------------------------------
// CDataNode

void CDataNode::ReleaseNode(CDataNode* node) {
    if (!node || node->m_refCount == kDying)
        return;
    // A reference taken and dropped while the node is dying moves the count from kDying to kDying
    // + 1 and back, and DeleteIfUnheld then ignores it, so the node is not queued twice.
    if (--node->m_refCount < 1)
        DeleteIfUnheld(node);
}

// Deletion goes through one queue: a node deleted while another is being
// deleted (a child released by its block's destructor) waits its turn, so the
// stack never grows with the depth of the tree.
void CDataNode::DeleteIfUnheld(CDataNode* node) {
    // Also frees a new node that was never held, whose count is still below 1; callers use it to
    // dispose of an argument they did not keep.
    if (!node || node->m_refCount >= 1 || node->m_refCount == kDying)
        return;
    // The vector is allocated and never freed, so nodes released by static destructors at exit
    // still find a usable queue.
    static std::vector<CDataNode*>& queue = *new std::vector<CDataNode*>;
    static bool draining = false;
    node->m_refCount = kDying;
    queue.push_back(node);
    // A nested call only queues its node; the loop of the outermost call deletes it.
    if (draining)
        return;
    draining = true;
    while (!queue.empty()) {
        // The entry leaves the queue before the delete, because the destructor may push children
        // onto the same vector.
        CDataNode* next = queue.back();
        queue.pop_back();
        delete next;
    }
    draining = false;
}

// The comparison with this stops a node that is its own identifier from calling itself without
// end.
const char* CDataNode::GetName() {
    CDataNode* identifier = GetIdentifier();
    return identifier && identifier != this ? identifier->GetName() : nullptr;
}

// A plain node has no place for a value, but the argument is still taken over: it is deleted here
// unless someone else holds it. AddChild and Declare below follow the same rule.
CDataNode* CDataNode::SetValue(CDataNode* node) {
    DeleteIfUnheld(node);
    return nullptr;
}

int32_t CDataNode::Write(CFieldReader& /*out*/, int32_t /*indent*/) {
    return FIELD_WRITTEN;
}

CDataNode* CDataNode::Clone() {
    return new CDataNode(m_nodeType);
}

CDataNode* CDataNode::Evaluate(CDataNode* /*context*/) {
    return this;
}

void CDataNode::AddChild(CDataNode* node) {
    DeleteIfUnheld(node);
}

bool CDataNode::RemoveChild(CDataNode* /*node*/) {
    return false;
}

bool CDataNode::Declare(CDataNode* node) {
    DeleteIfUnheld(node);
    return false;
}

// All eight nodes have the same node type, so a tag is told apart by its address, which stays the
// same for the whole run. The index is not checked: the tag must be 0 to 7.
CDataNode* TypeTag(ETypeTag tag) {
    static const std::array<CDataNode*, 8> tags = {
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
        MakePermanent(new CDataNode(NODE_SCRIPT_TYPE)),
    };
    return tags[static_cast<size_t>(tag)];
}

// Every caller shares this one node, and its permanent reference keeps balanced releases from
// deleting it.
CDataNode* StaticEmptyNode() {
    static CDataNode* const node = MakePermanent(new CDataNode(NODE_ASSIGNMENT));
    return node;
}

// ---------------------------------------------------------------------------
// Values

bool CDataInt::AssignFrom(CDataNode* other) {
    if (!other)
        return false;
    // This node keeps its own kind; the other node supplies its value as an integer.
    m_value = other->GetInt();
    return true;
}

int32_t CDataInt::Write(CFieldReader& out, int32_t /*indent*/) {
    return WriteInt(out, m_value);
}

bool CFloatNode::AssignFrom(CDataNode* other) {
    if (!other)
        return false;
    m_value = other->GetFloat();
    return true;
}

int32_t CFloatNode::Write(CFieldReader& out, int32_t /*indent*/) {
    return out.WriteFloat(m_value);
}

bool CDataBool::AssignFrom(CDataNode* other) {
    if (!other)
        return false;
    // Stored as exactly 0 or 1.
    m_value = other->GetBool() ? 1 : 0;
    return true;
}

int32_t CDataBool::Write(CFieldReader& out, int32_t /*indent*/) {
    return out.WriteBool(m_value);
}

bool CDataString::AssignFrom(CDataNode* other) {
    if (!other)
        return false;
    // Through a copy: the other node may be this one.
    std::string text = other->GetString();
    m_text = std::move(text);
    return true;
}

int32_t CDataString::Write(CFieldReader& out, int32_t /*indent*/) {
    int32_t result = WriteCode(out, TOKEN_QUOTE);
    if (result != FIELD_WRITTEN)
        return result;
    result = out.WriteString(m_text.c_str());
    if (result != FIELD_WRITTEN)
        return result;
    result = WriteCode(out, TOKEN_QUOTE);
    if (result != FIELD_WRITTEN)
        return result;
    return WriteCode(out, TOKEN_BLANK);
}

// ---------------------------------------------------------------------------
// Identifiers and object ids

int32_t CDataIdentifier::Write(CFieldReader& out, int32_t /*indent*/) {
    // The keyword's text comes first; the stored text serves identifiers without a keyword id and
    // ids that have no text.
    const char* text = m_keywordId != 0 ? KeywordText(m_keywordId) : nullptr;
    return WriteWord(out, text ? text : m_text.c_str());
}

CDataNode* CDataIdentifier::Clone() {
    if (m_keywordId != 0)
        return new CDataIdentifier(m_keywordId);
    return new CDataIdentifier(m_text.c_str());
}

CDataObjectId::CDataObjectId(const ObjectId& id) : CDataIdentifier(KW_ID, "identifier"), m_id(id) {}

bool CDataObjectId::AssignFrom(CDataNode* other) {
    if (!other)
        return false;
    m_id = other->GetObjectId();
    return true;
}

void SetCountryTagSource(CountryTagSource source) {
    g_countryTagSource = source;
}

// Null means that the caller must write the id in full: another type, no source set, or a number
// the source has no tag for.
const char* ObjectIdTag(const ObjectId& id) {
    return id.type == 3 && g_countryTagSource ? g_countryTagSource(id.number) : nullptr;
}

// Writes the country's tag if there is one, else a small block: {3, 5} without a tag becomes {
// type = 3 id = 5 }.
int32_t CDataObjectId::Write(CFieldReader& out, int32_t /*indent*/) {
    if (const char* tag = ObjectIdTag(m_id))
        return WriteWord(out, tag);
    int32_t result = FIELD_WRITTEN;
    for (uint32_t code : {TOKEN_OPEN_BRACE, static_cast<uint32_t>(KW_TYPE), TOKEN_EQUALS}) {
        if ((result = WriteCode(out, code)) != FIELD_WRITTEN)
            return result;
    }
    if ((result = WriteInt(out, m_id.type)) != FIELD_WRITTEN)
        return result;
    for (uint32_t code : {static_cast<uint32_t>(KW_ID), TOKEN_EQUALS}) {
        if ((result = WriteCode(out, code)) != FIELD_WRITTEN)
            return result;
    }
    if ((result = WriteInt(out, static_cast<int32_t>(m_id.number))) != FIELD_WRITTEN)
        return result;
    return WriteCode(out, TOKEN_CLOSE_BRACE);
}

// ---------------------------------------------------------------------------
// CDataAssignment

CDataAssignment::CDataAssignment(uint32_t keywordId, CDataNode* value)
    : CDataAssignment(NODE_ASSIGNMENT, nullptr, value) {
    // Only the keyword id is stored; Key builds the identifier node when it is first asked for.
    m_keywordId = keywordId;
    m_keywordKey = true;
}

// The identifier is built once and kept, so later calls return the same node. The assignment holds
// it; the caller gets a plain pointer.
CDataNode* CDataAssignment::Key() const {
    if (m_keywordKey && !m_key)
        m_key.Reset(new CDataIdentifier(m_keywordId));
    return m_key.Get();
}

CDataAssignment::CDataAssignment(CDataNode* key, CDataNode* value)
    : CDataAssignment(NODE_KEYED_ASSIGNMENT, key, value) {}

CDataAssignment::CDataAssignment(uint32_t nodeType, CDataNode* key, CDataNode* value)
    : CDataNode(nodeType), m_key(key), m_value(value) {}

// Copies into the present value node where that node accepts it, so pointers to it stay valid, and
// then disposes of the argument. Otherwise the argument replaces the value; null clears it.
CDataNode* CDataAssignment::SetValue(CDataNode* node) {
    if (m_value && node && m_value->AssignFrom(node)) {
        DeleteIfUnheld(node);
        return m_value.Get();
    }
    m_value.Reset(node);
    return m_value.Get();
}

int32_t CDataAssignment::Write(CFieldReader& out, int32_t indent) {
    WriteDepthGuard guard;
    if (guard.TooDeep())
        return FIELD_ERROR;
    // Held from the start, so the value survives even if writing the key changes this assignment.
    CNodeRef<CDataNode> value = m_value;
    int32_t result = FIELD_WRITTEN;
    if (m_key || !m_keywordKey) {
        result = WriteNode(m_key.Get(), out, indent);
    } else {
        // What the keyword's identifier writes.
        const char* text = m_keywordId != 0 ? KeywordText(m_keywordId) : nullptr;
        result = WriteWord(out, text ? text : "identifier");
    }
    if (result != FIELD_WRITTEN)
        return result;
    if ((result = WriteCode(out, TOKEN_EQUALS)) != FIELD_WRITTEN)
        return result;
    return WriteNode(value.Get(), out, indent);
}

// Key and value are cloned as well, so the copy shares no node with the original. It always
// carries a key node, even where the original had only a keyword id.
CDataNode* CDataAssignment::Clone() {
    CDataNode* key = Key();
    return new CDataAssignment(key ? key->Clone() : nullptr, m_value ? m_value->Clone() : nullptr);
}

CDataNode* CDataAssignment::Evaluate(CDataNode* context) {
    CNodeRef<CDataNode> value = m_value;
    // The value is evaluated for its effects alone: the reference frees a temporary result at
    // once, and the assignment itself is the answer.
    if (value)
        CNodeRef<CDataNode> result(value->Evaluate(context));
    return this;
}

// ---------------------------------------------------------------------------
// CDataBlock

CDataBlock::CDataBlock(const CDataBlock& other)
    : CDataNode(NODE_BLOCK), m_children(other.m_children) {}

// A null node is kept as an empty slot, so the other methods check each child before using it.
void CDataBlock::AddChild(CDataNode* node) {
    m_children.emplace_back(node);
}

bool CDataBlock::RemoveChild(CDataNode* node) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->Get() == node) {
            // The reference is moved out before the erase, so the child is released only after the
            // list is whole again. Only the first match goes.
            CNodeRef<CDataNode> removed = std::move(*it);
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

bool CDataBlock::HasChild(CDataNode* node) const {
    for (const CNodeRef<CDataNode>& child : m_children)
        if (child.Get() == node)
            return true;
    return false;
}

CDataNode* CDataBlock::GetChild(uint32_t index) const {
    return index < m_children.size() ? m_children[index].Get() : nullptr;
}

bool CDataBlock::Declare(CDataNode* node) {
    CNodeRef<CDataNode> held(node);
    CDataBlock* other = node ? node->AsBlock() : nullptr;
    if (!other)
        return false;
    // The given block's children run once for each child of this block: 2 here and 3 there make 6
    // calls. An empty block runs nothing and still answers true.
    for (size_t own = 0; own < m_children.size(); ++own) {
        for (size_t i = 0; i < other->m_children.size(); ++i) {
            CNodeRef<CDataNode> child = other->m_children[i];
            if (child)
                CNodeRef<CDataNode> result(child->Execute(nullptr));
        }
    }
    return true;
}

void CDataBlock::AddContents(CDataNode* node) {
    // Emptying a block into itself would grow the list while it is being walked and then clear it.
    if (!node || node == this)
        return;
    // The node type decides: any node not marked NODE_BLOCK is added whole, as a single child.
    CDataBlock* other = node->GetNodeType() == NODE_BLOCK ? node->AsBlock() : nullptr;
    if (!other) {
        AddChild(node);
        return;
    }
    // Frees the emptied block on return if nobody else holds it.
    CNodeRef<CDataNode> held(node);
    for (CNodeRef<CDataNode>& child : other->m_children)
        m_children.push_back(std::move(child));
    other->m_children.clear();
}

void CDataBlock::ReleaseChildren() {
    // The children are released from a local list, so a destructor that reaches back to this block
    // finds it already empty.
    std::vector<CNodeRef<CDataNode>> children = std::move(m_children);
    m_children.clear();
}

int32_t CDataBlock::Write(CFieldReader& out, int32_t indent) {
    WriteDepthGuard guard;
    if (guard.TooDeep())
        return FIELD_ERROR;
    int32_t result = WriteCode(out, TOKEN_OPEN_BRACE);
    if (result != FIELD_WRITTEN)
        return result;
    // At indent 0, four assignments get a line each, while three children, or a list that starts
    // with a value, stay on one line. From indent 3 on everything does.
    bool severalLines =
        indent < 3 && m_children.size() > 3 && !(m_children[0] && m_children[0]->IsValue());
    if (severalLines) {
        if ((result = WriteCode(out, TOKEN_NEWLINE)) != FIELD_WRITTEN ||
            (result = WriteIndents(out, indent + 1)) != FIELD_WRITTEN)
            return result;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        CNodeRef<CDataNode> child = m_children[i];
        if ((result = WriteNode(child.Get(), out, indent + 1)) != FIELD_WRITTEN)
            return result;
        // This follows the last child too, so the closing brace stands at the children's indent:
        // one step in for a block at indent 0.
        if (severalLines) {
            if ((result = WriteCode(out, TOKEN_NEWLINE)) != FIELD_WRITTEN ||
                (result = WriteIndents(out, indent + 1)) != FIELD_WRITTEN)
                return result;
        }
    }
    return WriteCode(out, TOKEN_CLOSE_BRACE);
}

CDataNode* CDataBlock::Evaluate(CDataNode* context) {
    return EvaluateChildren(context, false);
}

CDataNode* CDataBlock::Execute(CDataNode* context) {
    return EvaluateChildren(context, true);
}

// An empty block is its own result, so a caller cannot count on getting a new one.
CDataNode* CDataBlock::EvaluateChildren(CDataNode* context, bool execute) {
    if (m_children.empty())
        return this;
    CNodeRef<CDataBlock> results(new CDataBlock);
    for (size_t i = 0; i < m_children.size(); ++i) {
        // The child is held and the size read again on each pass, since evaluating a child may
        // change this list.
        CNodeRef<CDataNode> child = m_children[i];
        CDataNode* result = nullptr;
        if (child)
            result = execute ? child->Execute(context) : child->Evaluate(context);
        // Null results are added as well, so result i always belongs to child i.
        results->AddChild(result);
    }
    // Detach gives up the reference without deleting the block; the caller must take hold of it.
    return results.Detach();
}

// The new block is not yet held by anyone, so the caller must take it over. The point (10, 20)
// gives x = 10 and y = 20, in that order.
CDataBlock* cpoint::MakeNode(const cpoint& point) {
    CDataBlock* block = new CDataBlock;
    block->AddChild(new CDataAssignment(KW_X, new CDataInt(point.x)));
    block->AddChild(new CDataAssignment(KW_Y, new CDataInt(point.y)));
    return block;
}
