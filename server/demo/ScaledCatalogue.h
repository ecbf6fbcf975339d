#pragma once
// `--catalogue N`: the demo catalogue grown to N products for trying the
// local catalogue and its benchmarks at scale.

namespace korvel::sandbox {

class Store;

// Adds products until the catalogue holds `count`: each a copy of a demo
// product (in turn) with its own key, barcodes, description, prices and
// stock, drawn from a fixed seed, so the same N always gives the same
// catalogue. States, units, price columns, currencies and taxes keep the
// variety of the demo products. Nothing happens when there are enough.
void growCatalogue(Store& store, int count);

} // namespace korvel::sandbox
