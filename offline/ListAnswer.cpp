/*
 * Decodes the records of a SOAP list answer one element at a time. forEachListElement first checks
 * that the operation returns a list of the given record. It then parses the answer into an XmlTree
 * and walks Envelope, Body, the response element and its result down to the list's array element,
 * following href references. Each item is decoded into one reused record and handed to the
 * callback.
 */
#include "offline/ListAnswer.h"

#include "service/ServiceError.h"
#include "service/SoapDecoder.h"
#include "service/xml/XmlTree.h"

#include <memory>
#include <string_view>

namespace korvel {

namespace {

using Node = XmlTree::Node;

// A catalogue answer holds about a hundred elements per product.
constexpr std::size_t kMaxElements = 12'000'000;

[[noreturn]] void unreadable(const QString& why)
{
    throw ServiceError::withDetail(ServiceError::Kind::Malformed,
                                   QStringLiteral("El servidor envió una respuesta que no se puede leer. Intente de "
                                                  "nuevo; si sigue igual, avise al administrador del sistema."),
                                   QStringLiteral("Malformed answer: ") + why);
}

const Node& resolved(const XmlTree& tree, const Node& n)
{
    // One level of reference is followed: one that points at nothing, or at another reference,
    // makes the answer unreadable.
    if (!tree.hasHref(n))
        return n;
    const Node* target = tree.target(n);
    if (!target || tree.hasHref(*target))
        unreadable(QStringLiteral("unresolved reference"));
    return *target;
}

const Node* child(const XmlTree& tree, const Node& parent, std::string_view name)
{
    for (const Node* c = tree.firstChild(parent); c; c = tree.nextSibling(*c))
        if (tree.name(*c) == name)
            return c;
    return nullptr;
}

} // namespace

void forEachListElement(const QByteArray& answer, const OperationInfo& op, const RecordInfo& element,
                        const std::function<void(int, int, const void*)>& each)
{
    const RecordInfo& response = *op.response;
    if (!op.hasResult || response.fieldCount < 1 || response.fields[0].kind != FieldKind::Record
        || !response.fields[0].element->isList())
        throw ServiceError(ServiceError::Kind::Usage, QStringLiteral("not a list operation"));
    const RecordInfo& list = *response.fields[0].element;
    const FieldInfo& array = list.fields[list.arrayField];
    if (array.element != &element)
        throw ServiceError(ServiceError::Kind::Usage, QStringLiteral("not a list of that record"));

    XmlTree tree;
    tree.setMaxElements(kMaxElements);
    if (!tree.parse(answer))
        unreadable(tree.error());
    const Node* envelope = tree.root();
    const Node* body = envelope ? child(tree, *envelope, "Body") : nullptr;
    if (!body)
        unreadable(QStringLiteral("no Body"));
    const std::string responseName = std::string(op.name) + "Response";
    // When no element is named after the operation, the first child of Body that is not an
    // independent element is taken.
    const Node* message = child(tree, *body, responseName);
    if (!message) {
        for (const Node* c = tree.firstChild(*body); c && !message; c = tree.nextSibling(*c))
            if (!tree.isIndependent(*c))
                message = c;
    }
    if (!message || tree.name(*message) == "Fault")
        unreadable(QStringLiteral("no answer element"));
    // The result is the "return" child, or else the first child.
    const Node* result = child(tree, *message, "return");
    if (!result)
        result = tree.firstChild(*message);
    if (!result)
        unreadable(QStringLiteral("no result"));
    const Node& listNode = resolved(tree, *result);
    // A nil list, or one without its array element, produces no calls.
    if (tree.isNil(listNode))
        return;
    const Node* items = child(tree, listNode, array.wireName());
    if (!items)
        return;
    const Node& itemsNode = resolved(tree, *items);
    // Items are counted in a first pass so each call receives the total.
    int count = 0;
    for (const Node* c = tree.firstChild(itemsNode); c; c = tree.nextSibling(*c))
        ++count;
    std::unique_ptr<void, void (*)(void*)> record(element.create(), element.destroy);
    std::unique_ptr<void, void (*)(void*)> blank(element.create(), element.destroy);
    int index = 0;
    for (const Node* c = tree.firstChild(itemsNode); c; c = tree.nextSibling(*c), ++index) {
        // Each item starts from a blank record, so fields an item leaves out do not keep the
        // previous item's values.
        element.assign(record.get(), blank.get());
        const Node& item = resolved(tree, *c);
        if (!tree.isNil(item))
            soap::decodeRecord(tree, item, element, record.get());
        each(index, count, record.get());
    }
}

} // namespace korvel
