// node `soap` against the sandbox: loads the service description from the
// sandbox alone (any other address is refused and reported), logs in,
// searches products and clients, saves a two-line order and reads it back.
//
// Usage: node interop_node.js DESCRIPTION_URL
// Needs KORVEL_NODE_MODULES: the folder where `soap` was installed.
// Prints one JSON line: {"calls": N, "fetched": [...]} and exits 0, or prints
// the failure on stderr and exits 1.
'use strict';

const path = require('path');
const soap = require(path.join(process.env.KORVEL_NODE_MODULES || '', 'soap'));

// An HTTP client that refuses every address outside the sandbox.
class SandboxOnly extends soap.HttpClient {
  constructor(allowed, fetched) {
    super({});
    this.allowed = allowed;
    this.fetched = fetched;
  }
  request(rurl, data, callback, exheaders, exoptions, caller) {
    this.fetched.push(rurl);
    if (new URL(rurl).host !== this.allowed) {
      callback(new Error('fetch outside the sandbox: ' + rurl));
      return null;
    }
    return super.request(rurl, data, callback, exheaders, exoptions, caller);
  }
}

// node soap keeps the xsi:type of SOAP-encoded values ({attributes, $value}):
// the values themselves.
function plain(x) {
  if (Array.isArray(x)) return x.map(plain);
  if (!x || typeof x !== 'object') return x;
  if ('$value' in x) return plain(x.$value);
  const out = {};
  for (const [k, v] of Object.entries(x)) if (k !== 'attributes') out[k] = plain(v);
  return out;
}

async function call(client, operation, args) {
  const [result] = await client[operation + 'Async'](args);
  return plain(result);
}

async function main() {
  const url = process.argv[2];
  const fetched = [];
  const httpClient = new SandboxOnly(new URL(url).host, fetched);
  const client = await soap.createClientAsync(url, { httpClient });
  const user = 'demo';
  const pass = 'demo';
  let calls = 0;

  const login = await call(client, 'AccesoUserXModuloXAlmacenPreciosNivel', {
    User: user, Pass: pass, Field: 'OP_KORVELMOVIL', NuUser: 0, NuAlmacen: 0, Msg: '', Modulos: '',
    Almacen: '', Precio1: '', Precio2: '', Precio3: '', Precio4: '', NivelPrecios: '',
  });
  calls++;
  if (String(login.return) !== 'true') throw new Error('login refused: ' + JSON.stringify(login));

  const products = await call(client, 'ListaProducto_Consulta', { User: user, Pass: pass, Filtro: 'martillo' });
  calls++;
  const list = [].concat(products.return.ArrayProducto.item || products.return.ArrayProducto || []);
  const found = list.filter((p) => Number(p.Precio01) > 0);
  if (found.length < 2) throw new Error('product search found ' + JSON.stringify(products.return.Count));

  const clients = await call(client, 'ListaCliente_Consulta', { User: user, Pass: pass, Field: 1, Value: '%' });
  calls++;
  const clientList = [].concat(clients.return.ArrayCliente.item || clients.return.ArrayCliente || []);
  if (clientList.length < 1) throw new Error('client search found nothing');
  const cliente = Number(clientList[0].NuClienteKorvel);

  const lines = found.slice(0, 2).map((p, i) => ({
    NuDetalle: i + 1, NuProducto: p.ID, Producto: p.Descripcion, Cantidad: i + 2, Precio: Number(p.Precio01),
    TasaIVA: Number(p.TasaIVA), TasaIEPS: Number(p.TasaIEPS), Unidad: p.Unidad,
    VNuMedida: Number(p.NuUnidadMedida), VUnidades: 1,
  }));
  const saved = await call(client, 'Guardar_Carro', {
    User: user, Pass: pass, NuCarro: 0,
    Pedido: {
      NuCliente: cliente, Cliente: { NuClienteKorvel: cliente }, NuMoneda: 1, NuPaso: 0, MetodoPago: 'PUE',
      FormaPago: '01', UsoCFDI: 'G03', Notas: 'Pedido de node soap', Count: 2, ArrayDetalle: { item: lines },
    },
  });
  calls++;
  if (Number(saved.return) !== 2 || !(Number(saved.NuCarro) > 0)) throw new Error('order not saved: ' + JSON.stringify(saved));

  const back = await call(client, 'Lista_CarroXID', { User: user, Pass: pass, NuCarro: Number(saved.NuCarro) });
  calls++;
  const orders = [].concat(back.return.ArrayPedido.item || back.return.ArrayPedido || []);
  const order = orders[0] || {};
  const got = [].concat(order.ArrayDetalle.item || order.ArrayDetalle || [])
    .map((d) => d.NuProducto + ' ' + Number(d.Cantidad)).sort();
  const sent = lines.map((d) => d.NuProducto + ' ' + d.Cantidad).sort();
  if (Number(order.NuPedido) !== Number(saved.NuCarro) || JSON.stringify(got) !== JSON.stringify(sent))
    throw new Error('order read back differs: ' + JSON.stringify(got) + ' against ' + JSON.stringify(sent));

  console.log(JSON.stringify({ calls, fetched }));
}

main().catch((e) => {
  console.error('node soap: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
