#!/usr/bin/python3
"""Python zeep against the sandbox: loads the service description from the
sandbox alone (any other address is refused and reported), logs in, searches
products and clients, saves a two-line order and reads it back.

Usage: interop_zeep.py DESCRIPTION_URL
Prints one JSON line: {"calls": N, "fetched": [...]} and exits 0, or prints
the failure on stderr and exits 1.
"""
import json
import sys
from urllib.parse import urlsplit

import zeep
from zeep.transports import Transport


class SandboxOnly(Transport):
    """A transport that refuses every address outside the sandbox."""

    def __init__(self, allowed):
        super().__init__(timeout=30, operation_timeout=30)
        self.allowed = allowed
        self.fetched = []

    def _check(self, url):
        self.fetched.append(url)
        if urlsplit(url).netloc != self.allowed:
            raise RuntimeError("fetch outside the sandbox: " + url)

    def load(self, url):
        self._check(url)
        return super().load(url)

    def post(self, address, message, headers):
        self._check(address)
        return super().post(address, message, headers)


def blank(xsd_type):
    """A value of every element of a record: zeep wants them all."""
    values = {}
    for name, element in xsd_type.elements:
        kind = element.type
        if getattr(kind, "elements", None) and not kind.name.startswith("TArray"):
            values[name] = blank(kind)
        elif kind.name and kind.name.startswith("TArray"):
            values[name] = []
        elif element.nillable:
            values[name] = None
        else:
            values[name] = {"int": 0, "double": 0.0, "boolean": False}.get(kind.name, "")
    return values


def main():
    url = sys.argv[1]
    transport = SandboxOnly(urlsplit(url).netloc)
    client = zeep.Client(url, transport=transport)
    service = client.service
    calls = 0
    user, password = "demo", "demo"

    login = service.AccesoUserXModuloXAlmacenPreciosNivel(
        User=user, Pass=password, Field="OP_KORVELMOVIL", NuUser=0, NuAlmacen=0, Msg="", Modulos="",
        Almacen="", Precio1="", Precio2="", Precio3="", Precio4="", NivelPrecios="")
    calls += 1
    # Several outputs come as a dict with "return"; one output comes as itself.
    if login["return"] is not True:
        raise RuntimeError("login refused: %r" % (login,))

    products = service.ListaProducto_Consulta(User=user, Pass=password, Filtro="martillo")
    calls += 1
    found = [p for p in products["ArrayProducto"] if p["Precio01"] > 0]
    if products["Count"] < 2 or len(found) < 2:
        raise RuntimeError("product search found %d" % products["Count"])

    clients = service.ListaCliente_Consulta(User=user, Pass=password, Field=1, Value="%")
    calls += 1
    if clients["Count"] < 1:
        raise RuntimeError("client search found nothing")
    cliente = clients["ArrayCliente"][0]

    pedido_type = client.get_type("{urn:korvelIntf}TPedido")
    detalle_type = client.get_type("{urn:korvelIntf}TDetalle")
    pedido = blank(pedido_type)
    pedido["Cliente"] = blank(client.get_type("{urn:korvelIntf}TCliente"))
    pedido["Cliente"]["NuClienteKorvel"] = cliente["NuClienteKorvel"]
    pedido.update(NuCliente=cliente["NuClienteKorvel"], NuMoneda=1, NuPaso=0, MetodoPago="PUE",
                  FormaPago="01", UsoCFDI="G03", Notas="Pedido de zeep", Count=2)
    lines = []
    for i, p in enumerate(found[:2]):
        d = blank(detalle_type)
        d.update(NuDetalle=i + 1, NuProducto=p["ID"], Producto=p["Descripcion"], Cantidad=i + 2.0,
                 Precio=p["Precio01"], TasaIVA=p["TasaIVA"], TasaIEPS=p["TasaIEPS"], Unidad=p["Unidad"],
                 VNuMedida=p["NuUnidadMedida"], VUnidades=1.0)
        lines.append(d)
    # A SOAP-encoded array: zeep leaves its members to the caller, as "any"
    # elements; each is an <item> of the record type, as SOAP encoding has it.
    item = zeep.xsd.Element("item", detalle_type)
    pedido["ArrayDetalle"] = [zeep.xsd.AnyObject(item, detalle_type(**d)) for d in lines]
    saved = service.Guardar_Carro(User=user, Pass=password, Pedido=pedido, NuCarro=0)
    calls += 1
    if saved["return"] != 2 or saved["NuCarro"] <= 0:
        raise RuntimeError("order not saved: %r" % (saved,))

    back = service.Lista_CarroXID(User=user, Pass=password, NuCarro=saved["NuCarro"])
    calls += 1
    order = back["ArrayPedido"][0]
    got = sorted((d["NuProducto"], d["Cantidad"]) for d in order["ArrayDetalle"])
    sent = sorted((d["NuProducto"], d["Cantidad"]) for d in lines)
    if back["Count"] != 1 or order["NuPedido"] != saved["NuCarro"] or got != sent:
        raise RuntimeError("order read back differs: %r against %r" % (got, sent))

    print(json.dumps({"calls": calls, "fetched": transport.fetched}))


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # the test reads the reason
        print("zeep: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        sys.exit(1)
