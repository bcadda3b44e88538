# A mail server for the tests: accepts every mail on loopback (on a port the
# system picks, printed on the first line) and writes each one to a file of
# its folder; receivers starting with "refused" are refused. With a
# certificate and key it offers STARTTLS and requires it.
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 refused receiver"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = os.path.join(self.folder, "%d.eml" % self.count)
        with open(name + ".part", "wb") as f:
            f.write(("X-Receivers: " + ",".join(envelope.rcpt_tos) + "\r\n").encode() + envelope.original_content)
        os.rename(name + ".part", name)
        return "250 Message accepted"


async def main():
    handler = Handler(sys.argv[1])
    context = None
    if len(sys.argv) > 3:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, tls_context=context, require_starttls=context is not None), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
