#include "app/textorespuesta.h"

#include "document/textonovela.h"
#include "platform/resources/resource_request.h"

std::optional<QString> TextoRespuesta(const platform::ResourceRequest* respuesta)
{
    if (!respuesta || !respuesta->error().isEmpty())
        return std::nullopt;
    // A byte that is not UTF-8 costs one character of a header text, as in kolma-cli; a file
    // that is no novel text fails at its cipher line.
    return Documento::TextoNovela::Decodifica(respuesta->body());
}
