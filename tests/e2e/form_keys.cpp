/*
 * Joins fixed answers behind the given name in question order, each ended by Enter.
 */
#include "tests/e2e/form_keys.h"

std::string FormKeys(const std::string& real_name) {
  // The "y" accepts the e-mail question, so the address must come next; a bare "\r" enters
  // nothing.
  return real_name + "\r" + "jd\r" + "y\r" + "jane@example.org\r" + "1 Main Street\r" +
         "01/02/70\r" + "Norway\r" + "Oslo\r" + "NO\r" + "Night Owl\r" + "555-0100\r" +
         "OwlBoard\r" + "\r" + "24h\r" + "555-0101\r" + "Tern Mailer\r" + "33600\r" + "V34,V42B\r" +
         "OwlNet\r" + "\r" + "LanNet\r" + "Y\r";
}
